/*
 * Runs the level along two paths that share isGameOver. frameStep counts the targets and checks
 * the lives, while guiPass draws the HUD and also advances the clock. Either path can call
 * GameOver, which only raises flags; guiPass then sees the flag and has EndDisplay pass the final
 * numbers to the results screen in every further pass. sceneStart has to run first, since it adds
 * that screen, looks up the ship and takes the starting target count. The sizes from setSizes
 * serve both the HUD and the results screen.
 */
#include "guiController.h"

#include <algorithm>
#include <string>

#include "GameOver.h"
#include "MenuGui.h"
#include "Ship.h"
#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(guiController);

namespace {
// Matches the starting value of shoutDisplaTime in the header; change both together, or the first
// indicator lasts a different time from the later ones.
constexpr float kShotDisplayTime = 0.2f;
// The HUD lies behind the results screen, whose backdrops draw at depths 3 and 2.
constexpr int kHudDepth = 4;

} // namespace

// The resize message is bound to screenResized and not to setSizes, so that the results screen is
// resized along with the HUD.
void guiController::describe(FieldTable<guiController>& t) {
    t.readOnly("goldNumber", &guiController::goldNumber)
        .readOnly("enemiesLeft", &guiController::enemiesLeft)
        .readOnly("enemyNumber", &guiController::enemyNumber)
        .readOnly("enemies", &guiController::enemies)
        .field("tinyExpSound", &guiController::tinyExpSound)
        .field("goldSound", &guiController::goldSound)
        .field("goldGui", &guiController::goldGui)
        .field("asteroidGui", &guiController::asteroidGui)
        .field("lifeGui", &guiController::lifeGui)
        .field("enemygoldNumbers", &guiController::enemygoldNumbers)
        .field("creationTimerStyle", &guiController::creationTimerStyle)
        .field("gameOverStyle", &guiController::gameOverStyle)
        .field("adButtonStyle", &guiController::adButtonStyle)
        .readOnly("guiSpace", &guiController::guiSpace)
        .readOnly("guiImageSize", &guiController::guiImageSize)
        .field("lifeLeft", &guiController::lifeLeft)
        .readOnly("restSeconds", &guiController::restSeconds)
        .readOnly("roundedRestSeconds", &guiController::roundedRestSeconds)
        .readOnly("displaySeconds", &guiController::displaySeconds)
        .readOnly("displayMinutes", &guiController::displayMinutes)
        .readOnly("displaySec", &guiController::displaySec)
        .readOnly("displayMin", &guiController::displayMin)
        .readOnly("countDownSeconds", &guiController::countDownSeconds)
        .readOnly("startTime", &guiController::startTime)
        .readOnly("guiTime", &guiController::guiTime)
        .readOnly("shipScript", &guiController::shipScript)
        .readOnly("isGameOver", &guiController::isGameOver)
        .readOnly("gameOverClass", &guiController::gameOverClass)
        .field("endBack1", &guiController::endBack1)
        .field("endBack2", &guiController::endBack2)
        .field("kestroAdBack", &guiController::kestroAdBack)
        .readOnly("isAsteroidOrEnemy", &guiController::isAsteroidOrEnemy)
        .field("goldMultiplier", &guiController::goldMultiplier)
        .field("enemyMultiplier", &guiController::enemyMultiplier)
        .field("timeMultiplier", &guiController::timeMultiplier)
        .field("bonusMultiplier", &guiController::bonusMultiplier)
        .field("shotGui", &guiController::shotGui)
        .field("displayShot", &guiController::displayShot)
        .readOnly("shoutDisplaTime", &guiController::shoutDisplaTime)
        .readOnly("timeLeft", &guiController::timeLeft)
        .readOnly("enemyKilled", &guiController::enemyKilled)
        .message("OnScreenResized", &guiController::screenResized);
}

void guiController::AddGold() {
    ++goldNumber;
}

void guiController::sceneStart() {
    guiDepth = kHudDepth;
    scene().addScript<::GameOver>(object());
    gameOverClass = object().getScriptRef<::GameOver>();
    const std::string shipTag = Tags::selectedShip(prefs());
    // The ship is looked up only here, so it has to be in the scene, under the selected ship's
    // tag, before this script starts.
    if (SceneObject* const ship = scene().findWithTag(shipTag)) shipScript = ship->getScriptRef<Ship>();
    setSizes();
    goldNumber = 0;
    isAsteroidOrEnemy = Tags::kAsteroid;
    findTargets();
    // Taken once as the baseline for the kill count; EndDisplay subtracts the targets that are
    // left from it. The tag has to be set before findTargets, which searches by it.
    enemyNumber = static_cast<int>(enemies.size());
    // Comes after setSizes because it passes guiImageSize on, which is still 0 before that.
    gameOverClass->Setter(guiImageSize, endBack1, endBack2, kestroAdBack, goldGui, gameOverStyle,
                          goldMultiplier, enemyMultiplier, timeMultiplier, bonusMultiplier, adButtonStyle,
                          goldSound);
}

void guiController::setSizes() {
    // Sizes are shares of the text width, so the HUD and the results read on a phone held upright too.
    const float across = textWidth(scene().screenSize());
    // A text width of 800 gives a gap of 10 and an icon size of 60.
    guiSpace = across * 0.0125f;
    guiImageSize = across * 0.075f;
    const int fontSize = static_cast<int>(across * 0.03f);
    requireStyle(enemygoldNumbers, "enemygoldNumbers").fontSize = fontSize;
    requireStyle(creationTimerStyle, "creationTimerStyle").fontSize = 3 * fontSize;
    requireStyle(gameOverStyle, "gameOverStyle").fontSize = fontSize;
}

// The results screen takes its sizes from the HUD's, so it is sized again after the HUD.
void guiController::screenResized() {
    setSizes();
    if (::GameOver* const results = gameOverClass.get()) results->setSizes(guiImageSize);
}

// The copy is made again only when the scene's list changed.
void guiController::findTargets() {
    // enemiesRevision starts at UINT64_MAX, so the first call makes the copy unless the scene
    // reports that very number. Later calls with an unchanged revision return before the list is
    // touched.
    const uint64_t revision = scene().tagRevision(isAsteroidOrEnemy);
    if (revision == enemiesRevision) return;
    enemiesRevision = revision;
    enemies.clear();
    for (SceneObject* const target : scene().findAllWithTag(isAsteroidOrEnemy))
        enemies.push_back(target->ref());
}

void guiController::frameStep() {
    findTargets();
    enemiesLeft = static_cast<int>(enemies.size());
    // The ship still flies with lifeLeft at 0; only the next death, which makes it -1, ends the
    // level. A level without targets ends in its first frame.
    if (lifeLeft < 0 || enemiesLeft == 0) GameOver();
}

// Runs again in each frame or pass while an ending condition holds, so it may only do what is
// harmless to repeat. Nothing here lowers isGameOver again.
void guiController::GameOver() {
    isGameOver = true;
    if (Ship* const ship = shipScript.get()) ship->isGameOver = true;
}

void guiController::guiPass() {
    drawCounters();
    drawLives();
    // The timer runs before drawClock so that the clock shows this pass's texts, and before the
    // isGameOver check so that a level ended by the clock shows its results in the same pass.
    countDownTimer();
    drawClock();
    drawCreationCountdown();
    drawShotIndicator();
    if (isGameOver) EndDisplay();
}

void guiController::drawCounters() {
    const float s = guiSpace;
    const float i = guiImageSize;
    // Each of the four slots starts one icon and one gap after the last: with a gap of 10 and an
    // icon size of 60, x is 10, 80, 150 and 220.
    gui().drawTexture(Rect{s, s, i, i}, asteroidGui);
    gui().label(Rect{i + 2 * s, s, i, i}, std::to_string(enemiesLeft), enemygoldNumbers);
    gui().drawTexture(Rect{2 * i + 3 * s, s, i, i}, goldGui);
    gui().box(Rect{3 * i + 4 * s, s, i, i}, std::to_string(goldNumber), enemygoldNumbers);
}

// Up to three icons side by side, ending guiSpace left of the screen's centre.
void guiController::drawLives() {
    const float w = static_cast<float>(gui().screenWidth());
    const float h = static_cast<float>(gui().screenHeight());
    const float s = guiSpace;
    const float i = guiImageSize;
    const float y = h - s - i / 2;
    // Goes from the leftmost icon to the rightmost, so a lost life removes an icon on the left.
    // With a width of 800, a gap of 10 and an icon size of 60, the icons start at x 300, 330 and
    // 360, and the last ends at 390. More than three lives still show three icons.
    for (int icons = 3; icons >= 1; --icons) {
        if (lifeLeft < icons) continue;
        gui().drawTexture(Rect{(w - icons * i) / 2 - s, y, i / 2, i / 2}, lifeGui);
    }
}

// The clock runs only while the ship is out of its creation period and catches up when one ends.
void guiController::countDownTimer() {
    if (!shipScript->isOnCration) {
        const float now = static_cast<float>(time());
        if (startTime == 0.0f) startTime = now;
        guiTime = now - startTime;
    }
    // Tests the value left by the previous pass. The cast below truncates toward zero, so 60.5
    // seconds still give 0 and only 61 give -1; the pass after that ends the level. Returning
    // early also freezes restSeconds, which EndDisplay needs for the time left.
    if (restSeconds < 0 || isGameOver) {
        GameOver();
        return;
    }
    restSeconds = static_cast<int>(static_cast<float>(countDownSeconds) - guiTime);
    // The last second past the end would read "00:0-1"; the clock shows 00:00 instead.
    roundedRestSeconds = std::max(restSeconds, 0);
    splitClock(roundedRestSeconds, displayMinutes, displaySeconds, displayMin, displaySec);
}

void guiController::splitClock(const int seconds, int& minutes, int& secs, std::string& minutesText,
                               std::string& secondsText) {
    // Expects zero or more, since the remainder of a negative number is not positive and would
    // spoil the text. 75 seconds give 1 and 15, shown as "01" and "15".
    secs = seconds % 60;
    minutes = seconds / 60;
    // 599 seconds is 9:59, the last value whose minutes have one digit; from 600 on no zero is put
    // in front.
    minutesText = (seconds <= 599 ? "0" : "") + std::to_string(minutes);
    secondsText = (secs <= 9 ? "0" : "") + std::to_string(secs);
}

void guiController::drawClock() {
    const float w = static_cast<float>(gui().screenWidth());
    const float h = static_cast<float>(gui().screenHeight());
    const float s = guiSpace;
    const float i = guiImageSize;
    gui().label(Rect{(w + i) / 2, h - i, h - s - i / 2, i}, displayMin + ":" + displaySec, enemygoldNumbers);
}

void guiController::drawCreationCountdown() {
    if (!shipScript->isOnCration || lifeLeft < 0) return;
    const float w = static_cast<float>(gui().screenWidth());
    const float halfHeight = static_cast<float>(gui().screenHeight() / 2);
    // The cast drops the fraction, so 2.9 seconds left shows as 2.
    gui().label(Rect{0, 0, w, halfHeight}, std::to_string(static_cast<int>(shipScript->timeForCration)),
                creationTimerStyle);
}

// Counted down by the frame delta in every pass, so extra passes per frame shorten it.
void guiController::drawShotIndicator() {
    if (!displayShot) return;
    // A hit while the indicator is showing only raises a flag that is already up, so it does not
    // lengthen the time.
    if (shoutDisplaTime > 0.0f) {
        gui().drawTexture(
            Rect{0, 0, static_cast<float>(gui().screenWidth()), static_cast<float>(gui().screenHeight())},
            shotGui);
        shoutDisplaTime -= deltaTime();
        audio().playOneShot(tinyExpSound, mainCameraPosition());
    } else {
        // Lowering the flag and refilling the time belong together: without the refill the next
        // hit would find no time left and show nothing.
        displayShot = false;
        shoutDisplaTime = kShotDisplayTime;
    }
}

// Hands the level's results to the results screen: seconds left count only when the field was cleared.
void guiController::EndDisplay() {
    // A field cleared with restSeconds at 20 counts as 21 seconds, and one at -1 as 0. A level
    // lost with targets left always hands over 0.
    timeLeft = isGameOver && enemiesLeft == 0 ? restSeconds + 1 : 0;
    enemyKilled = enemyNumber - enemiesLeft;
    // EndDisplay runs in every pass once the level is over, so this flag keeps SetStart to a
    // single call, made before the first EndShow.
    if (!gameOverClass->isTimeSetted) {
        gameOverClass->isTimeSetted = true;
        gameOverClass->SetStart();
    }
    gameOverClass->EndShow(goldNumber, enemyKilled, timeLeft);
}
