#pragma once
// Names of the textures the game's screens ask the renderer for. The
// front-end paints each of them in code (portraits from a hero's palette,
// stage pictures from a stage's palette, the marks and icons as shapes);
// headless, the null renderer ignores them. Every UiPicture and textured
// button of the menus uses one of these names, nothing else.
//
//   portrait_small_<fighter>  a hero's head-and-shoulders tile, and
//   portrait_big_<fighter>    its full-height picture: the names the roster's
//                             records carry (the fighter files give them, as
//                             portrait_big_brann); portrait_small_<heroId>
//                             and portrait_big_<heroId> when a file names none
//   stage_<stageId>           a stage's picture (1-based stage id)
//   star_on, star_off         a lit and an unlit star mark
//   lock                      the padlock over a locked tile or level
//   check                     the selection mark on a hero tile
//   upgrade_mark              one lit indicator mark of the upgrade screen
//   coin, gem                 the balance icons
//   GUI/buy/item_<itemId>     a booster's picture

#include <string>

namespace velkan::textures {

inline constexpr const char* kStarOn = "star_on";
inline constexpr const char* kStarOff = "star_off";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kCheck = "check";
inline constexpr const char* kUpgradeMark = "upgrade_mark";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kGem = "gem";

inline std::string portraitSmall(int heroId) { return "portrait_small_" + std::to_string(heroId); }
inline std::string portraitBig(int heroId) { return "portrait_big_" + std::to_string(heroId); }
inline std::string stage(int stageId) { return "stage_" + std::to_string(stageId); }
inline std::string boosterItem(int itemId) { return "GUI/buy/item_" + std::to_string(itemId); }

}  // namespace velkan::textures
