#pragma once
// One row of the leaderboard: name, place, score, picture and the crowns of
// the first three places.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Game {

class LeaderboardEntryUI : public platform::Behaviour {
public:
    platform::Ref<platform::Text> playerNameText;
    platform::Ref<platform::Text> rankText;
    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Image> backImage;
    platform::Ref<platform::Image> playerIcon;
    platform::Ref<platform::GameObject> goldCrown;
    platform::Ref<platform::GameObject> silverCrown;
    platform::Ref<platform::GameObject> bronzeCrown;

    // Fills the row. A photo address is only ever fetched over http or https;
    // without web access in this build it is logged and the icon stays.
    // doAnimate pops the row in from scale 0.
    void Set(const std::string& playerName, int rank, float score, const std::string& photoURL, bool isPlayer,
             bool doAnimate);
    // The first three places show a crown instead of the number.
    void UpdateRankView(int rank);

    // The row's own template: a back panel with rank, crowns, icon, name and score.
    static platform::Template RowTemplate();

private:
    std::string photoURL_;  // the address last asked for
};

}  // namespace Game
