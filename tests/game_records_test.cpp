// A level's records: what a finished run counts and which bests it beats.
#include <gtest/gtest.h>

#include "LevelRecords.h"
#include "engine/prefs/PrefStore.h"

namespace {

TEST(LevelRecords, EachRunCountsAndKeepsOnlyTheBestsItBeatsWithTheirDay) {
    struct Step {
        RunOutcome run;
        int date;
        bool newBest;
        int runs, clears, bestTotal, bestDate, mostGold, mostTimeLeft;
    };
    const Step steps[] = {
        // A first loss with nothing won sets the records at 0 and beats no best.
        {{0, 0, 0}, 20270101, false, 1, 0, 0, 20270101, 0, 0},
        {{12, 280, 20}, 20270102, true, 2, 1, 280, 20270102, 12, 20},
        // An equal total is no new best; more gold and less time left keep only the gold.
        {{30, 280, 5}, 20270103, false, 3, 2, 280, 20270102, 30, 20},
        // A lost run's time is no clear's time, however large.
        {{1, 100, 0}, 20270104, false, 4, 2, 280, 20270102, 30, 20},
        {{5, 900, 40}, 20270105, true, 5, 3, 900, 20270105, 30, 40},
    };
    PrefStore store = PrefStore::inMemory();
    LevelRecords records(store, "level2");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date);
        EXPECT_EQ(records.addRun(s.run, s.date), s.newBest);
        EXPECT_EQ(records.runs(), s.runs);
        EXPECT_EQ(records.clears(), s.clears);
        EXPECT_EQ(records.bestTotal(), s.bestTotal);
        EXPECT_EQ(records.bestTotalDate(), s.bestDate);
        EXPECT_EQ(records.mostGold(), s.mostGold);
        EXPECT_EQ(records.mostTimeLeft(), s.mostTimeLeft);
    }
    EXPECT_EQ(store.getInt("level2.mostGoldDate"), 20270103);
    EXPECT_EQ(store.getInt("level2.mostTimeLeftDate"), 20270105);
    EXPECT_FALSE(LevelRecords(store, "level1").hasBestTotal());
}

} // namespace
