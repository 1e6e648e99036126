#include "LevelRecords.h"

#include <ctime>

#include "engine/prefs/PrefStore.h"

LevelRecords::LevelRecords(PrefStore& store, std::string_view level) : store_(store), level_(level) {}

std::string LevelRecords::key(std::string_view record) const {
    return level_ + "." + std::string(record);
}

int LevelRecords::read(std::string_view record) const {
    return store_.getInt(key(record));
}

int LevelRecords::runs() const {
    return read("runs");
}

int LevelRecords::clears() const {
    return read("clears");
}

int LevelRecords::bestTotal() const {
    return read("bestTotal");
}

int LevelRecords::mostGold() const {
    return read("mostGold");
}

int LevelRecords::mostTimeLeft() const {
    return read("mostTimeLeft");
}

int LevelRecords::bestTotalDate() const {
    return read("bestTotalDate");
}

bool LevelRecords::hasBestTotal() const {
    return store_.hasKey(key("bestTotal"));
}

bool LevelRecords::keepIfBetter(std::string_view record, const int value, const int date) {
    if (store_.hasKey(key(record)) && value <= read(record)) return false;
    store_.setInt(key(record), value);
    store_.setInt(key(std::string(record) + "Date"), date);
    return true;
}

bool LevelRecords::addRun(const RunOutcome& run, const int date) {
    const int bestBefore = bestTotal();
    store_.setInt(key("runs"), std::int64_t(runs()) + 1);
    keepIfBetter("bestTotal", run.total, date);
    keepIfBetter("mostGold", run.gold, date);
    if (run.timeLeft > 0) {
        store_.setInt(key("clears"), std::int64_t(clears()) + 1);
        keepIfBetter("mostTimeLeft", run.timeLeft, date);
    }
    return run.total > bestBefore;
}

int LevelRecords::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
