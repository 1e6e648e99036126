/*
 * Sets up the shared engine state and swaps the player's two stores for in-memory ones and back.
 * While the swap lasts, playerStores_ holds the player's stores, and its being set is what marks
 * the swap as active.
 */
#include "engine/scene/EngineContext.h"

#include <utility>

EngineContext::EngineContext(std::string dataDir, PrefStore prefs, std::unique_ptr<Audio> audio)
    : assets(std::move(dataDir)), prefs(std::move(prefs)),
      audio(audio ? std::move(audio) : std::make_unique<Audio>()) {
    // The parameter `prefs` has been moved from by now, so the member is named through `this`.
    for (const std::string& text : this->prefs.notices())
        notices.post(text, {}, clock.time());
}

namespace {
PrefStore storeHolding(const ReplayValues& values) {
    PrefStore store = PrefStore::inMemory();
    for (const auto& [key, value] : values)
        store.setInt(key, value);
    return store;
}
} // namespace

void EngineContext::useStandIns(const ReplayValues& progress, const ReplayValues& records) {
    if (!playerStores_) {
        prefs.flush();
        this->records.flush();
        playerStores_ = std::make_unique<Stores>(Stores{std::move(prefs), std::move(this->records)});
    }
    prefs = storeHolding(progress);
    this->records = storeHolding(records);
}

void EngineContext::dropStandIns() {
    if (!playerStores_) return;
    prefs = std::move(playerStores_->prefs);
    records = std::move(playerStores_->records);
    playerStores_.reset();
}
