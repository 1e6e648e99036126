#pragma once
#include "engine/scene/Script.h"

// On every level: spawns the ship the player chose at the origin and names it "ship". A stored choice
// that is no ship becomes ship 1 (an empty progress gets the first run's).
class gameInitializer : public Script {
    SCRIPT_CLASS(gameInitializer)

public:
    TemplateRef ship1;
    TemplateRef ship2;
    TemplateRef ship3;
    TemplateRef ship4;
    TemplateRef ship5;
    TemplateRef ship6;

    static void describe(FieldTable<gameInitializer>& t) {
        t.field("ship1", &gameInitializer::ship1)
            .field("ship2", &gameInitializer::ship2)
            .field("ship3", &gameInitializer::ship3)
            .field("ship4", &gameInitializer::ship4)
            .field("ship5", &gameInitializer::ship5)
            .field("ship6", &gameInitializer::ship6);
    }

    void created() override;
    void sceneStart() override;

private:
    // The template for a stored ship number, or nullptr outside 1 to 6.
    const TemplateRef* shipTemplate(int shipNumber) const;
};
