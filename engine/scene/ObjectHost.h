#pragma once
// What an object tells the scene that holds it. The scene implements it and hands it to each object
// it makes; an object sees no more of the scene's workings than this.
#include <string_view>

class SceneObject;

class ObjectHost {
public:
    // The object's tag was `oldTag`: the tag index follows.
    virtual void tagChanged(SceneObject& object, std::string_view oldTag) = 0;
    // The object moved or was scaled: its colliders and its children's are placed again before the next
    // physics step.
    virtual void collidersMoved(SceneObject& object) = 0;
    // Takes the object's destruction at the end of the frame; false while a contact is being delivered,
    // when the destruction waits for the contact's end and is asked for again then.
    virtual bool queueDestroy(SceneObject& object) = 0;

protected:
    ~ObjectHost() = default;
};
