#pragma once
// A level's personal records: how often it was played and cleared, and its bests (the highest total,
// the most gold in one run, the most time left on a clear), each with the day it was set. They live in
// the scene's records store (stats.json beside the progress) under "<level>.<record>", for example
// "level1.bestTotal" and "level1.bestTotalDate" (the day as YYYYMMDD).
#include <string>
#include <string_view>

class PrefStore;

// What a finished run brought: the gold pieces collected, the winnings the results screen totals, and
// the whole seconds left on the clock (above 0 only on a clear).
struct RunOutcome {
    int gold = 0;
    int total = 0;
    int timeLeft = 0;
};

class LevelRecords {
public:
    LevelRecords(PrefStore& store, std::string_view level);

    int runs() const;
    int clears() const;
    // 0 until a run has set them.
    int bestTotal() const;
    int mostGold() const;
    int mostTimeLeft() const;
    // YYYYMMDD of the run that set the best total; 0 when none has.
    int bestTotalDate() const;
    bool hasBestTotal() const;

    // Counts a finished run played on `date` (YYYYMMDD) and keeps every best it beats. True when its
    // total beats the best total before it (a first run beats none that is 0 or less).
    bool addRun(const RunOutcome& run, int date);

    // The local date as YYYYMMDD.
    static int today();

    // Makes room now for what addRun writes (its keys, and the records a first run adds), so that
    // counting a run allocates nothing.
    void makeRoomForRun();

private:
    // "<level>.<record><suffix>", in a buffer of this object's: valid until the next call.
    const std::string& key(std::string_view record, std::string_view suffix = {}) const;
    int read(std::string_view record) const;
    // Keeps `value` as the record, with `date`, when it is above the record so far (or there is none).
    bool keepIfBetter(std::string_view record, int value, int date);

    PrefStore& store_;
    std::string level_;
    mutable std::string key_;
};
