#include "GameOver.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "LevelRecords.h"
#include "MenuGui.h"
#include "ProgressKeys.h"
#include "Singleton_Classes/Manager.h"
#include "engine/core/MissingReference.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(GameOver);

namespace {

constexpr const char* kMenuScene = "entrance";
constexpr int kBackDepth = 3;
constexpr int kFrontBackDepth = 2;
constexpr int kTextDepth = 0;

// The tally counts in 32-bit integers and wraps as they do, without undefined behaviour.
int add32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int mul32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr size_t kRowTextRoom = 64;

// "12 X 5 = 60"
const std::string& product(std::string& text, int count, int multiplier) {
    text += std::to_string(count);
    text += " X ";
    text += std::to_string(multiplier);
    text += " = ";
    text += std::to_string(mul32(count, multiplier));
    return text;
}

// The text for an id in the player's language (the text table is static data).
std::string_view caption(const char* id) {
    const Manager* const texts = Singleton<Manager>::Instance();
    if (texts == nullptr) throw MissingReference("the text table is gone");
    return texts->getString(id);
}

} // namespace

void GameOver::describe(FieldTable<GameOver>& t) {
    t.field("endStyle", &GameOver::endStyle)
        .field("adButtonStyle", &GameOver::adButtonStyle)
        .field("backGround1", &GameOver::backGround1)
        .field("backGround2", &GameOver::backGround2)
        .field("goldTexture", &GameOver::goldTexture)
        .field("kestroAdTexture", &GameOver::kestroAdTexture)
        .field("isTimeSetted", &GameOver::isTimeSetted)
        .readOnly("guiSpace", &GameOver::guiSpace)
        .readOnly("guiImageSize", &GameOver::guiImageSize)
        .readOnly("ftotal", &GameOver::ftotal)
        .readOnly("timeConstand", &GameOver::timeConstand)
        .readOnly("goldTime", &GameOver::goldTime)
        .readOnly("enemyTime", &GameOver::enemyTime)
        .readOnly("timeTime", &GameOver::timeTime)
        .readOnly("totalTime", &GameOver::totalTime)
        .readOnly("goldMultiplier", &GameOver::goldMultiplier)
        .readOnly("enemyMultiplier", &GameOver::enemyMultiplier)
        .readOnly("timeMultiplier", &GameOver::timeMultiplier)
        .readOnly("bonusMultiplier", &GameOver::bonusMultiplier)
        .readOnly("totalGolds", &GameOver::totalGolds)
        .readOnly("levelBonus", &GameOver::levelBonus)
        .readOnly("isShowingAd", &GameOver::isShowingAd)
        .readOnly("endStylefontSize", &GameOver::endStylefontSize)
        .readOnly("kestroAdEnabled", &GameOver::kestroAdEnabled)
        .readOnly("kestroAdBonus", &GameOver::kestroAdBonus)
        .readOnly("adWatched", &GameOver::adWatched)
        .readOnly("adBonus", &GameOver::adBonus)
        .readOnly("subTotal", &GameOver::subTotal)
        .field("goldSound", &GameOver::goldSound)
        .readOnly("countDownGolds", &GameOver::countDownGolds)
        .readOnly("runCounted", &GameOver::runCounted)
        .readOnly("newBest", &GameOver::newBest)
        .readOnly("frozen", &GameOver::frozen)
        .readOnly("endGold", &GameOver::endGold)
        .readOnly("endKills", &GameOver::endKills)
        .readOnly("endTimeLeft", &GameOver::endTimeLeft);
}

void GameOver::created() {
    rowText_.reserve(kRowTextRoom);
    records_.emplace(scene().records(), scene().sceneName());
    records_->makeRoomForRun();
    prefs().reserveNewKeys(1, ProgressKeys::kTotalGolds.size());
}

std::string& GameOver::rowText() {
    rowText_.clear();
    return rowText_;
}

void GameOver::Setter(const float imageSize, const Texture* const endBack1, const Texture* const endBack2,
                      const Texture* const kestroAdBack, const Texture* const goldT, GuiStyle* const styleEnd,
                      const int goldM, const int enemyM, const int timeM, const int bunusM,
                      GuiStyle* const adStyle, const AudioClip* const gSound) {
    endStyle = styleEnd;
    setSizes(imageSize);
    goldSound = gSound;
    kestroAdTexture = kestroAdBack;
    backGround1 = endBack1;
    backGround2 = endBack2;
    goldTexture = goldT;
    adButtonStyle = adStyle;
    timeMultiplier = timeM;
    bonusMultiplier = bunusM;
    goldMultiplier = goldM;
    enemyMultiplier = enemyM;
}

void GameOver::setSizes(const float imageSize) {
    GuiStyle& style = requireStyle(endStyle, "endStyle");
    if (style.fontSize % 2 != 0) style.fontSize += 1;
    guiSpace = imageSize * 0.5f;
    guiImageSize = imageSize;
}

void GameOver::SetStart() {
    totalGolds = prefs().getInt(ProgressKeys::kTotalGolds);
    goldTime = timeConstand;
    enemyTime = 2 * timeConstand;
    timeTime = 3 * timeConstand;
    totalTime = 4 * timeConstand;
}

// Timers run down by the frame delta in every pass, so extra passes per frame reveal faster.
void GameOver::UpdateTimes() {
    for (float* const timer : {&goldTime, &enemyTime, &timeTime, &totalTime})
        if (*timer > 0.0f) *timer -= deltaTime();
}

// The level goes on behind the screen. Until the total shows, the rows follow the counts of each pass
// (a beam still in flight may clear the field); from the pass that first shows it, the counts of that
// pass hold: kills and gold that come later change neither the rows, the total nor the bank.
void GameOver::EndShow(const int goldNumberNow, const int enemyKilledNow, const int timeLeftNow) {
    UpdateTimes();
    if (!frozen) {
        endGold = goldNumberNow;
        endKills = enemyKilledNow;
        endTimeLeft = timeLeftNow;
        frozen = totalTime <= 0.0f;
    }
    const int goldNumber = endGold;
    const int enemyKilled = endKills;
    const int timeLeft = endTimeLeft;
    drawBackdrops();
    GuiStyle& style = requireStyle(endStyle, "endStyle");
    drawTitle(style, timeLeft);
    if (goldTime <= 0.0f) drawRow(1, "Gold", product(rowText(), goldNumber, goldMultiplier));
    if (enemyTime <= 0.0f) drawRow(2, "Enemy", product(rowText(), enemyKilled, enemyMultiplier));
    if (timeTime <= 0.0f) drawRow(3, "Time", product(rowText(), timeLeft, timeMultiplier));
    if (totalTime <= 0.0f) tally(goldNumber, enemyKilled, timeLeft);
    drawButtons(style);
}

// Two backdrops over the whole screen, behind everything else the screen draws.
void GameOver::drawBackdrops() {
    const Rect screen{0, 0, static_cast<float>(gui().screenWidth()),
                      static_cast<float>(gui().screenHeight())};
    gui().setDepth(kBackDepth);
    gui().drawTexture(screen, backGround1);
    gui().setDepth(kFrontBackDepth);
    gui().drawTexture(screen, backGround2);
    gui().setDepth(kTextDepth);
}

// The title at twice the rows' size; the rows then read middle left at the style's own size.
void GameOver::drawTitle(GuiStyle& style, const int timeLeft) {
    style.fontSize *= 2;
    style.alignment = TextAnchor::MiddleCenter;
    gui().label(Rect{0, 0, static_cast<float>(gui().screenWidth()), guiImageSize},
                caption(timeLeft < 1 ? "Game Over" : "Level Completed"), endStyle);
    style.fontSize /= 2;
    style.alignment = TextAnchor::MiddleLeft;
}

// Row k: its caption from a fifth of the width, its value from 0.57 of it, one row pitch apart.
void GameOver::drawRow(const float k, const char* const captionId, const std::string_view value) {
    const int w = gui().screenWidth();
    const float y = guiImageSize + k * guiSpace;
    const float width = static_cast<float>(w / 3);
    if (captionId != nullptr)
        gui().label(Rect{static_cast<float>(w / 5), y, width, guiSpace}, caption(captionId), endStyle);
    gui().label(Rect{0.57f * static_cast<float>(w), y, width, guiSpace}, value, endStyle);
}

// Every pass from the total on recomputes the winnings from its arguments and writes the same sum of
// the bank read once at SetStart: the level is banked once, however many passes follow.
void GameOver::tally(const int goldNumber, const int enemyKilled, const int timeLeft) {
    if (timeLeft > 0) {
        levelBonus = bonusMultiplier;
        drawRow(4, "Bonus", rowText() += std::to_string(levelBonus));
    }
    const int winnings = add32(add32(mul32(goldNumber, goldMultiplier), mul32(enemyKilled, enemyMultiplier)),
                               add32(mul32(timeLeft, timeMultiplier), levelBonus));
    ftotal = add32(totalGolds, winnings);
    // The bank is summed in 64 bits for the store, which keeps a sum beyond the 32-bit range at its
    // maximum: a wrap would lose the player's whole bank.
    prefs().setInt(ProgressKeys::kTotalGolds, std::int64_t(totalGolds) + winnings);
    countRun(goldNumber, winnings, timeLeft);
    drawRow(5.5f, "Sub Total", rowText() += std::to_string(winnings));
    std::string& total = rowText();
    total += std::to_string(totalGolds);
    total += " + ";
    total += std::to_string(winnings);
    drawRow(7, "Total", total);
    // The result row has no caption of its own; a new best is told in its place.
    drawRow(8, newBest ? "New best!" : nullptr, (rowText() += '=') += std::to_string(ftotal));
}

// The level's records count the run once, when its total is first shown: a run left before that
// banks nothing and counts for nothing.
void GameOver::countRun(const int goldNumber, const int winnings, const int timeLeft) {
    if (runCounted) return;
    runCounted = true;
    if (!records_) records_.emplace(scene().records(), scene().sceneName());
    newBest = records_->addRun(RunOutcome{goldNumber, winnings, timeLeft}, LevelRecords::today());
    // The recording of a new best is kept for the level select to show.
    if (newBest) scene().context().replays.keepRunAsBest();
}

// The buttons at one and a half times the rows' size, shown from the first pass whatever the timers.
void GameOver::drawButtons(GuiStyle& style) {
    const float w = static_cast<float>(gui().screenWidth());
    const float h = static_cast<float>(gui().screenHeight());
    const float i = guiImageSize;
    style.fontSize = static_cast<int>(style.fontSize * 1.5);
    style.alignment = TextAnchor::MiddleCenter;
    // "Replay" becomes the forward action once the total shows, so a key still held from the level
    // does not skip the tally.
    if (totalTime <= 0.0f) gui().setDefaultFocus();
    if (gui().button(Rect{w - 4 * i, h - i, 4 * i, i}, caption("Replay"), endStyle))
        scene().loadScene(scene().sceneName());
    if (gui().button(Rect{guiSpace, h - i, 2 * i, i}, caption("Main"), endStyle))
        scene().loadScene(kMenuScene);
    style.fontSize = static_cast<int>(style.fontSize / 1.5);
    style.alignment = TextAnchor::MiddleLeft;
}
