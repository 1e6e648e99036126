// Tilt calibration: votes at counted hits, the decision and what it stores, movement along the track,
// the "Main" button, the screen layout and the explosion template across visits.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Assets/Scripts/caliration.h"
#include "TestScene.h"

namespace {

// Readings at a hit: which axes lie near level.
const Vec3 kVoteX(0.2f, 0.9f, -0.3f);
// An axis votes when its reading lies strictly between −0.5 and 0.5. Here only y does, which takes
// 1 off the total; x alone adds 1.
const Vec3 kVoteY(0.9f, 0.2f, -0.3f);
// Both axes vote and cancel out, leaving the total as it was.
const Vec3 kVoteBoth(0.2f, 0.2f, -0.9f);
const Vec3 kVoteNone(0.9f, 0.9f, 0.0f);

// Holds a calibration scene and plain pointers into it. The pointers belong to the scene's current
// objects, so bind() has to run again after each scene load.
class CalibrationTest : public testing::Test {
protected:
    void SetUp() override {
        scene = makeTestScene();
        scene->input().setTiltSensor(true);
        std::string error;
        ASSERT_TRUE(scene->loadSceneNow("calibration", &error)) << error;
        bind();
    }
    void bind() {
        ship = scene->find("ship");
        cal = ship->getScript<caliration>();
        rock = scene->find("wave1");
    }
    // Input that should count for one frame only, such as a click, must come between these two
    // calls; tests that need it make the calls themselves.
    void frame(float dt = 0.02f) {
        scene->input().beginFrame();
        scene->runFrame(dt);
    }
    // A hit with this reading on the accelerometer.
    void hit(const Vec3& reading) {
        // The reading stays set after the hit, so later frames still steer by it until a test
        // changes it.
        scene->input().setAcceleration(reading);
        scene->deliverTriggerEntry(*ship, *rock);
    }
    // Reads a field of the script by its name, which also reaches those the class does not offer
    // publicly.
    Json field(const char* name) const { return cal->scriptClass().findField(name)->value(*cal); }
    // Scene names, oldest first. The load made by SetUp() is the first entry, so a size of 1 means
    // the scene has not been left or restarted.
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const SceneLoadRecord& r : scene->sceneLoads())
            out.push_back(r.scene);
        return out;
    }

    std::unique_ptr<Scene> scene;
    SceneObject* ship = nullptr;
    SceneObject* rock = nullptr;
    caliration* cal = nullptr;
};

TEST_F(CalibrationTest, TheMajorityOfCountedVotesIsStoredOrATieStartsAgain) {
    struct Case {
        Vec3 votes[3];
        int total;
        int stored; // 0: the scene starts again
    };
    // x, x, y adds up to 1 + 1 − 1 = 1 and stores 1 for the x axis; y, y, none gives −2 and stores
    // 2 for the y axis; three double votes give 0, a tie.
    const Case cases[] = {
        {{kVoteX, kVoteX, kVoteY}, 1, 1},
        {{kVoteY, kVoteY, kVoteNone}, -2, 2},
        {{kVoteBoth, kVoteBoth, kVoteBoth}, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a new scene, so neither votes nor stored values carry over.
        SetUp();
        frame();
        // The count starts at 4: this hit and the three votes bring it to 0. A y vote is used
        // because it would push the total off by one if it were counted.
        hit(kVoteY); // the first hit only warms up
        for (const Vec3& v : c.votes)
            hit(v);
        EXPECT_EQ(cal->XorY, c.total);
        scene->input().setAcceleration(kVoteNone);
        // The hits only collect votes; the decision falls in the next frame.
        frame();
        EXPECT_EQ(scene->prefs().getInt("XorY"), c.stored);
        // A tie has loaded the scene a second time by now, while a decision leaves it running for
        // a while.
        EXPECT_EQ(loads().size(), c.stored == 0 ? 2u : 1u);
        if (c.stored != 0) {
            EXPECT_FALSE(field("notCalibrated").get<bool>());
            // A hit after the decision counts down but votes for nothing.
            hit(kVoteX);
            EXPECT_EQ(cal->XorY, c.total);
            EXPECT_EQ(field("timesHitLeft").get<int>(), -1);
            // Up to 201 frames of 0.02 s, about 4 seconds, ending as soon as another scene is
            // loaded.
            for (int i = 0; i < 201 && loads().size() == 1; ++i)
                frame();
            EXPECT_EQ(loads().back(), "entrance");
        } else {
            // The restart replaced the objects, so the old pointers must not be used for the
            // checks below.
            bind();
            EXPECT_EQ(field("timesHitLeft").get<int>(), 4);
            EXPECT_EQ(cal->XorY, 0);
        }
    }
}

TEST_F(CalibrationTest, OnlyAxesStrictlyInsideTheWindowVoteAndMove) {
    frame();
    // Uses up the warm-up hit, so that the hits further down would really vote.
    hit(kVoteNone);
    // One axis exactly on the limit and the other well outside: the window does not include its
    // ends.
    const Vec3 edges[] = {{0.5f, 0.9f, 0.0f}, {-0.5f, 0.9f, 0.0f}, {0.9f, 0.5f, 0.0f}, {0.9f, -0.5f, 0.0f}};
    for (const Vec3& reading : edges) {
        scene->input().setAcceleration(reading);
        frame();
        EXPECT_EQ(ship->position().x, 0.0f) << reading.x << ", " << reading.y;
    }
    hit(edges[0]);
    hit(edges[3]);
    EXPECT_EQ(cal->XorY, 0);
    // Three hits off the starting 4. Hits that vote for nothing still count down.
    EXPECT_EQ(field("timesHitLeft").get<int>(), 1);
    // Inside: both axes move the ship along x, by 15 times their reading.
    scene->input().setAcceleration(Vec3(0.2f, -0.1f, -0.9f));
    frame();
    // From x = 0 this comes to 15 × 0.1 = 1.5.
    EXPECT_NEAR(ship->position().x, 15.0f * (0.2f - 0.1f), 1e-5);
}

TEST_F(CalibrationTest, TheArrowKeysMoveTheShipWithinTheTrackAndItFacesTheTarget) {
    // Neither axis is in the window, so the keys alone move the ship.
    scene->input().setAcceleration(kVoteNone);
    // Close enough to the end of the track at 15 that a single frame would overshoot it.
    ship->setPosition(Vec3(14.6f, 0.0f, 0.0f));
    scene->input().setKey("Right", true);
    frame();
    EXPECT_FLOAT_EQ(ship->position().x, 15.0f);
    // The key is still down; the ship must stay at the end.
    frame();
    EXPECT_FLOAT_EQ(ship->position().x, 15.0f);
    // Measured from the ship's final position; two unit vectors with the same direction have a dot
    // product of 1.
    const Vec3 toTarget = glm::normalize(scene->find("target")->position() - ship->position());
    EXPECT_NEAR(glm::dot(ship->forward(), toTarget), 1.0f, 1e-5);
}

TEST_F(CalibrationTest, MainBeforeTheDecisionStoresTheXAxisAndLeaves) {
    frame();
    hit(kVoteY);
    // After the warm-up this hit votes for y, yet x is what gets stored: an unfinished vote has no
    // say.
    hit(kVoteY);
    scene->input().beginFrame();
    // Inside the "Main" button, which spans x 24 to 344 and y 648 to 720 in the layout test.
    scene->input().addClick(Vec2(100, 690));
    scene->runFrame(0.02f);
    EXPECT_EQ(scene->prefs().getInt("XorY"), 1);
    EXPECT_EQ(loads().back(), "entrance");
}

TEST_F(CalibrationTest, TheLayoutAt1280By720) {
    // Two passes in one frame give 2 × 4 = 8 draws, and both must be laid out alike.
    scene->guiPassesPerFrame = 2;
    frame();
    hit(kVoteNone);
    frame();
    const auto& draws = scene->gui().draws();
    struct Expected {
        GuiDrawKind kind;
        Rect rect;
        int fontSize;
    };
    // Each pass: the frame, the instruction, the count, the button.
    const Expected pass[] = {
        {GuiDrawKind::Texture, {0, 0, 1280, 720}, 0},
        {GuiDrawKind::Label, {426, 144, 426, 180}, 25},
        {GuiDrawKind::Label, {426, 240, 426, 240}, 50},
        {GuiDrawKind::Button, {24, 648, 320, 72}, 64},
    };
    ASSERT_EQ(draws.size(), 8u);
    for (size_t i = 0; i < draws.size(); ++i) {
        const Expected& e = pass[i % 4];
        EXPECT_EQ(draws[i].kind, e.kind) << i;
        EXPECT_FLOAT_EQ(draws[i].rect.x, e.rect.x) << i;
        EXPECT_FLOAT_EQ(draws[i].rect.y, e.rect.y) << i;
        EXPECT_FLOAT_EQ(draws[i].rect.width, e.rect.width) << i;
        EXPECT_FLOAT_EQ(draws[i].rect.height, e.rect.height) << i;
        // The frame texture has no text, so its 0 means the size is not checked.
        if (e.fontSize != 0) {
            EXPECT_EQ(draws[i].fontSize, e.fontSize) << i;
        }
    }
    // One hit off the starting 4.
    EXPECT_EQ(draws[2].text, "3");
    EXPECT_EQ(draws[3].text, " Main");
    EXPECT_EQ(draws[1].text, "Tile Your Device to Move the Ship!");
}

// Without a tilt sensor every reading is the stand-in, which would tie every round for ever.
TEST_F(CalibrationTest, WithoutATiltSensorItSaysSoAndCountsNothing) {
    scene->input().setTiltSensor(false);
    frame();
    // More than the four hits that would otherwise end the vote, followed by more frames than a
    // decided calibration needs to leave.
    for (int i = 0; i < 6; ++i)
        hit(kVoteBoth);
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_EQ(field("timesHitLeft").get<int>(), 4);
    EXPECT_TRUE(field("notCalibrated").get<bool>());
    EXPECT_EQ(loads().size(), 1u);
    // Asks for the key itself, as a number alone would not tell a stored 0 from nothing stored.
    EXPECT_FALSE(scene->prefs().hasKey("XorY"));
    std::vector<std::string> texts;
    for (const GuiDraw& d : scene->gui().draws())
        if (d.kind != GuiDrawKind::Texture) texts.push_back(d.text);
    // The list has no hit count in it, since nothing is being counted.
    EXPECT_EQ(texts, (std::vector<std::string>{"No tilt sensor was found.", " Main"}));
    // Leaving stores the x axis, as "Main" always does before a decision.
    scene->input().beginFrame();
    scene->input().addClick(Vec2(100, 690));
    scene->runFrame(0.02f);
    EXPECT_EQ(scene->prefs().getInt("XorY"), 1);
    EXPECT_EQ(loads().back(), "entrance");
}

TEST_F(CalibrationTest, EveryVisitQuartersAFreshExplosionTemplate) {
    // If the first visit's change stayed in the template, the second would quarter it again and
    // the blast would be 0.5 instead of 2.
    for (int visit = 0; visit < 2; ++visit) {
        if (visit == 1) {
            std::string error;
            ASSERT_TRUE(scene->loadSceneNow("calibration", &error)) << error;
            bind();
        }
        frame();
        hit(kVoteNone);
        hit(kVoteNone);
        const auto blasts = [&] {
            for (const SceneObject* o : scene->objects())
                if (o->name() == "calibration_explosion" && !o->isDestroyed()) return o->localScale();
            // No blast gives 0, which fails the comparison below.
            return Vec3(0.0f);
        }();
        EXPECT_EQ(blasts, Vec3(2.0f)) << "visit " << visit;
        frame(1.0f); // the blast goes
    }
}

} // namespace
