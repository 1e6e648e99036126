#pragma once
// Opens what only a scene does to the objects and scripts it owns: placing them in its store, linking
// parents and children, giving them physics, starting them. Only a Scene makes a key; it hands copies to
// the parts it owns that need one (its physics). Each function it opens takes the key as its first
// argument, so nothing else can call them.
class SceneKey {
    friend class Scene;
    SceneKey() = default;
};
