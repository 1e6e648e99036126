#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "LevelRecords.h"
#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The results screen of a level. The HUD attaches it at scene start, hands it the level's look and
// multipliers, and once the level is over calls EndShow in every GUI pass: the screen covers the level,
// reveals the tally row by row, banks the winnings under "totalGolds" and offers "Replay" and "Main".
//
// The class also holds the state of a rewarded bonus that would double the winnings. No advert provider
// exists, so nothing arms it and the tally never takes that path.
class GameOver : public Script {
    SCRIPT_CLASS(GameOver)

public:
    // The HUD's own style, shared: each pass changes its font size and alignment and restores the size.
    GuiStyle* endStyle = nullptr;
    GuiStyle* adButtonStyle = nullptr;
    const Texture* backGround1 = nullptr;
    const Texture* backGround2 = nullptr;
    const Texture* goldTexture = nullptr;
    const Texture* kestroAdTexture = nullptr;
    // Set by the HUD once it has started the tally; the screen itself never reads it.
    bool isTimeSetted = false;
    const AudioClip* goldSound = nullptr;

    static void describe(FieldTable<GameOver>& t);
    // Makes room for what the end of the level writes (the bank, the level's records, the rows' texts),
    // so the results screen allocates nothing in the middle of the level.
    void created() override;

    // Takes the level's look and multipliers. An odd font size is made even on the style itself, so the
    // pass's ×2 ÷2 ×1.5 ÷1.5 cycle of sizes ends where it began.
    void Setter(float imageSize, const Texture* endBack1, const Texture* endBack2,
                const Texture* kestroAdBack, const Texture* goldT, GuiStyle* styleEnd, int goldM, int enemyM,
                int timeM, int bunusM, GuiStyle* adStyle, const AudioClip* gSound);
    // The row pitch and the icon size from the HUD's icon size, and the style's font size made even;
    // the HUD calls it again when the screen is resized.
    void setSizes(float imageSize);
    // Starts the tally: reads the bank once and sets the reveal timers.
    void SetStart();
    // Draws the screen and, once every row is shown, banks the bank read by SetStart plus this pass's
    // winnings.
    void EndShow(int goldNumber, int enemyKilled, int timeLeft);

private:
    float guiSpace = 0.0f;
    float guiImageSize = 0.0f;
    int ftotal = 0;
    float timeConstand = 0.5f;
    float goldTime = 0.0f;
    float enemyTime = 0.0f;
    float timeTime = 0.0f;
    float totalTime = 0.0f;
    int goldMultiplier = 0;
    int enemyMultiplier = 0;
    int timeMultiplier = 0;
    int bonusMultiplier = 0;
    int totalGolds = 0;
    int levelBonus = 0;
    // The reward offer's state; see the class comment.
    bool isShowingAd = false;
    int endStylefontSize = 0;
    bool kestroAdEnabled = true;
    int kestroAdBonus = 0;
    bool adWatched = false;
    int adBonus = 0;
    int subTotal = 0;
    bool countDownGolds = true;
    // The run has entered the level's records (once, at the first pass that shows the total), and
    // whether its total beat the best before it.
    bool runCounted = false;
    bool newBest = false;
    // The counts the screen shows: those of each pass until the total shows, then held (`frozen`), so
    // what the screen shows is what the bank gets.
    bool frozen = false;
    int endGold = 0;
    int endKills = 0;
    int endTimeLeft = 0;

    void UpdateTimes();

    void drawBackdrops();
    void drawTitle(GuiStyle& style, int timeLeft);
    void drawRow(float k, const char* caption, std::string_view value);
    // The rows' values are put together here, one at a time.
    std::string& rowText();
    std::string rowText_;
    std::optional<LevelRecords> records_;
    void tally(int goldNumber, int enemyKilled, int timeLeft);
    void countRun(int goldNumber, int winnings, int timeLeft);
    void drawButtons(GuiStyle& style);
};
