#pragma once
#include <cstdint>

#include "engine/core/MissingReference.h"

class Scene;

// Generation-checked handle of a scene object's slot.
struct ObjectId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

// True while the object behind `id` exists (also while it is marked for destruction this frame).
bool isObjectLive(const Scene* scene, ObjectId id);

// A reference to an object, or to a script or component on one. It holds nothing once the object
// is gone; using an empty reference throws MissingReference.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(const Scene* scene, ObjectId id, T* target) : scene_(scene), id_(id), target_(target) {}

    T* get() const { return target_ != nullptr && isObjectLive(scene_, id_) ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    ObjectId id() const { return id_; }
    void reset() { *this = Ref(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }

    template <class U> Ref<U> as(U* target) const { return Ref<U>(scene_, id_, target); }

private:
    T* require() const {
        T* const p = get();
        if (p == nullptr)
            throw MissingReference(target_ == nullptr ? "reference is not set" : "object was destroyed");
        return p;
    }
    const Scene* scene_ = nullptr;
    ObjectId id_;
    T* target_ = nullptr;
};
