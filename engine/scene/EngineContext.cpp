#include "engine/scene/EngineContext.h"

#include <utility>

EngineContext::EngineContext(std::string dataDir, PrefStore prefs, std::unique_ptr<Audio> audio)
    : assets(std::move(dataDir)), prefs(std::move(prefs)),
      audio(audio ? std::move(audio) : std::make_unique<Audio>()) {}
