/*
 * Keeps one level's counters and bests in the preference store, building each key from the level
 * name and the record name. addRun is the writer: it raises the run count, then passes each result
 * to keepIfBetter, which stores a value together with its date. All lookups share one key buffer,
 * so a key has to be used before the next one is built.
 */
#include "LevelRecords.h"

#include <ctime>
#include <iterator>

#include "engine/prefs/PrefStore.h"

namespace {
// The records a run may write, the longest name last.
constexpr std::string_view kRunRecords[] = {"runs",     "clears",       "bestTotal",    "bestTotalDate",
                                            "mostGold", "mostGoldDate", "mostTimeLeft", "mostTimeLeftDate"};
constexpr std::string_view kDateSuffix = "Date";
// Taken from the last entry, so a longer name added to the list must go last or the buffer
// reserved from this length will be too small.
constexpr size_t kLongestRecord = std::size(kRunRecords[std::size(kRunRecords) - 1]);
} // namespace

LevelRecords::LevelRecords(PrefStore& store, std::string_view level) : store_(store), level_(level) {
    key_.reserve(level_.size() + 1 + kLongestRecord);
}

// Assigning into the reserved buffer reuses its memory. For "level1" the reserve is 6 + 1 + 16 =
// 23 characters, enough for "level1.mostTimeLeftDate".
const std::string& LevelRecords::key(std::string_view record, std::string_view suffix) const {
    key_.assign(level_);
    key_ += '.';
    key_ += record;
    key_ += suffix;
    return key_;
}

void LevelRecords::makeRoomForRun() {
    size_t missing = 0;
    for (const std::string_view record : kRunRecords)
        missing += !store_.hasKey(key(record));
    store_.reserveNewKeys(missing, key_.capacity());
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
    // A tie keeps the older record and its date. With no record yet, any value is stored, even 0
    // or a negative one.
    if (store_.hasKey(key(record)) && value <= read(record)) return false;
    store_.setInt(key(record), value);
    store_.setInt(key(record, kDateSuffix), date);
    return true;
}

bool LevelRecords::addRun(const RunOutcome& run, const int date) {
    // Read before keepIfBetter can overwrite it; otherwise the comparison at the end would never
    // be true.
    const int bestBefore = bestTotal();
    // Widened before the addition, so a count at the top of the int range does not overflow here.
    const std::int64_t runsNow = std::int64_t(runs()) + 1;
    store_.setInt(key("runs"), runsNow);
    keepIfBetter("bestTotal", run.total, date);
    keepIfBetter("mostGold", run.gold, date);
    if (run.timeLeft > 0) {
        const std::int64_t clearsNow = std::int64_t(clears()) + 1;
        store_.setInt(key("clears"), clearsNow);
        keepIfBetter("mostTimeLeft", run.timeLeft, date);
    }
    return run.total > bestBefore;
}

int LevelRecords::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. With the year in the
    // highest digits, later days give larger numbers.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
