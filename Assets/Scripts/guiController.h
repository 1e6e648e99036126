#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

class GameOver;
class Ship;

// The level's head-up display and referee. It draws the targets left, the gold collected, the lives,
// the level clock, the ship's creation countdown and the shot indicator, and it ends the level when the
// lives are used up, the clock has run out or no target is left.
class guiController : public Script {
    SCRIPT_CLASS(guiController)

public:
    // Gold pieces collected in this level; the ship adds to it through AddGold.
    int goldNumber = 0;
    const AudioClip* tinyExpSound = nullptr;
    const AudioClip* goldSound = nullptr;
    const Texture* goldGui = nullptr;
    const Texture* asteroidGui = nullptr;
    const Texture* lifeGui = nullptr;
    GuiStyle* enemygoldNumbers = nullptr;
    GuiStyle* creationTimerStyle = nullptr;
    GuiStyle* gameOverStyle = nullptr;
    GuiStyle* adButtonStyle = nullptr;
    // Lives left; the ship takes one per death and the level is lost below 0.
    int lifeLeft = 3;
    const Texture* endBack1 = nullptr;
    const Texture* endBack2 = nullptr;
    const Texture* kestroAdBack = nullptr;
    int goldMultiplier = 0;
    int enemyMultiplier = 0;
    int timeMultiplier = 0;
    int bonusMultiplier = 0;
    const Texture* shotGui = nullptr;
    // Raised by the ship on an enemy-beam hit; lowered here once the indicator has shown.
    bool displayShot = false;

    static void describe(FieldTable<guiController>& t);

    void sceneStart() override;
    void frameStep() override;
    void guiPass() override;

    void AddGold();

    // Splits whole seconds into the clock's parts: minutes and seconds, and their texts (seconds with
    // two digits, minutes with at least two).
    static void splitClock(int seconds, int& minutes, int& secs, std::string& minutesText,
                           std::string& secondsText);

private:
    int enemiesLeft = 0;
    int enemyNumber = 0;
    std::vector<Ref<SceneObject>> enemies;
    uint64_t enemiesRevision = UINT64_MAX; // the revision of the tag list that enemies copies
    float guiSpace = 0.0f;
    float guiImageSize = 0.0f;
    int restSeconds = 0;
    int roundedRestSeconds = 0;
    int displaySeconds = 0;
    int displayMinutes = 0;
    std::string displaySec;
    std::string displayMin;
    int countDownSeconds = 60;
    // Time since start when the clock first ran; 0 while it has not.
    float startTime = 0.0f;
    float guiTime = 0.0f;
    Ref<Ship> shipScript;
    bool isGameOver = false;
    // The results screen; the class is named with its scope, as the HUD has an operation of that name.
    Ref<::GameOver> gameOverClass;
    std::string isAsteroidOrEnemy;
    float shoutDisplaTime = 0.2f;
    // What the results screen is handed once the level is over.
    int timeLeft = 0;
    int enemyKilled = 0;

    void GameOver();
    void countDownTimer();
    void EndDisplay();

    void findTargets();
    void setSizes();
    void screenResized();
    void drawCounters();
    void drawLives();
    void drawClock();
    void drawCreationCountdown();
    void drawShotIndicator();
};
