#pragma once
// The level HUD's script entry as the levels set it up: every texture, style and sound it draws with.
#include <string>

inline std::string hudScript(const std::string& extraFields = "") {
    return R"({"type": "guiController",
          "tinyExpSound": "sound:tiny_explosion", "goldSound": "sound:gold_pickup",
          "goldGui": "texture:hud_gold", "asteroidGui": "texture:hud_asteroid", "lifeGui": "texture:hud_life",
          "shotGui": "texture:hud_shot", "endBack1": "texture:end_back1", "endBack2": "texture:end_back2",
          "kestroAdBack": "texture:end_ad_back",
          "enemygoldNumbers": "style:hud_numbers", "creationTimerStyle": "style:hud_countdown",
          "gameOverStyle": "style:hud_gameover", "adButtonStyle": "style:hud_adbutton")" +
           extraFields + "}";
}
