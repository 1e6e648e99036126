#pragma once
#include "engine/scene/Script.h"

// Ring position at `angle` radians, 0.8 units around `centre` on the playfield plane (height 0).
Vec3 ringPosition(const Vec3& centre, double angle);

// On the level's "scripts" object: scatters a ring of gold pieces where a target died.
class goldCreatorV2 : public Script {
    SCRIPT_CLASS(goldCreatorV2)

public:
    int minNumberOfGolds = 10;
    int maxNumberOfGolds = 20;
    TemplateRef gold;
    int minSpeed = 5;
    int maxSpeed = 100;

    static void describe(FieldTable<goldCreatorV2>& t) {
        t.field("minNumberOfGolds", &goldCreatorV2::minNumberOfGolds)
            .field("maxNumberOfGolds", &goldCreatorV2::maxNumberOfGolds)
            .field("gold", &goldCreatorV2::gold)
            .field("minSpeed", &goldCreatorV2::minSpeed)
            .field("maxSpeed", &goldCreatorV2::maxSpeed);
    }

    // One burst of [minNumberOfGolds, maxNumberOfGolds) pieces around `astPos`.
    void crateGolds(const Vec3& astPos);

private:
    void GoldCreator(const Vec3& astPos, int min, int max);
    void spawnPiece(const Vec3& position, int index);
};
