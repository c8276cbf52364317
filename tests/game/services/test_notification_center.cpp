// The notification bus: handler identity, registration order, and delivery that survives
// handlers (un)registering during a post.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/app_options.h"
#include "game/data/store_events.h"
#include "game/services/notification_center.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

// The bus is reached through its singleton, while the app is made anew for each test. Tests reuse
// names such as coin_change and leave listeners from their own stack registered, so they rely on a
// new app starting with no handlers from the previous test.
class NotificationBus : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir_.path();
    app_ = std::make_unique<engine::App>(options);
  }
  NotificationCenter& bus() { return NotificationCenter::getInstance(); }
  test_support::TempDir dir_;
  std::unique_ptr<engine::App> app_;
};

// Shared by the listeners below as a record of who was called and in what order. It outlives a
// single test, so each test clears it first.
std::vector<std::string> calls;

struct HeroCell {
  int heroId = 0;
  bool checked = false;
  void onSelect(const GenericDictionary* param) {
    // A null payload leaves the cell unchecked. The id is read as int32_t, and a payload holding
    // another type makes GetValue throw.
    checked = param != nullptr && param->GetValue<int32_t>("id") == heroId;
    // Recorded after the lookup, so a call that throws leaves no trace in the list.
    calls.push_back("cell" + std::to_string(heroId));
  }
  void other(const GenericDictionary*) { calls.push_back("other" + std::to_string(heroId)); }
  // Builds a new delegate on each call. Registering and unregistering still match, because a
  // handler is identified by its listener and method and not by the delegate object.
  DelegateNoti handler() { return DelegateNoti::bind<&HeroCell::onSelect>(this); }
};

TEST_F(NotificationBus, RegisteringTheSameListenerAndMethodTwiceCallsItOnce) {
  calls.clear();
  HeroCell cell{1};
  bus().Register("coin_change", cell.handler());
  bus().Register("coin_change", DelegateNoti::bind<&HeroCell::onSelect>(&cell));
  bus().Register("coin_change", DelegateNoti::bind<&HeroCell::other>(&cell));  // another method: another handler
  bus().Notify("coin_change", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"cell1", "other1"}));
}

// Removal goes by listener and method together: taking out a's onSelect leaves b's, and naming b's
// other method, which was not registered, changes nothing. An unknown event name is accepted as
// well.
TEST_F(NotificationBus, UnregisteringWithAFreshHandlerRemovesTheRegisteredOne) {
  calls.clear();
  HeroCell a{1};
  HeroCell b{2};
  bus().Register("gem_change", a.handler());
  bus().Register("gem_change", b.handler());
  bus().UnRegister("gem_change", DelegateNoti::bind<&HeroCell::onSelect>(&a));
  bus().UnRegister("gem_change", DelegateNoti::bind<&HeroCell::other>(&b));  // not registered: no effect
  bus().UnRegister("never_registered", a.handler());
  bus().Notify("gem_change");
  EXPECT_EQ(calls, (std::vector<std::string>{"cell2"}));
}

TEST_F(NotificationBus, APayloadReachesEveryCellInRegistrationOrder) {
  calls.clear();
  // The ids are out of numerical order, so the expected calls can only come from the order of
  // registration.
  HeroCell cells[] = {{3}, {1}, {2}};
  for (HeroCell& cell : cells) bus().Register("level_select_hero", cell.handler());
  // Set beforehand so that the false expected below proves the handler ran and cleared it, since
  // id 3 is not this cell's 1.
  cells[1].checked = true;
  GenericDictionary payload;
  payload.Add<int32_t>("id", 3);
  bus().Notify("level_select_hero", &payload);
  EXPECT_EQ(calls, (std::vector<std::string>{"cell3", "cell1", "cell2"}));
  EXPECT_TRUE(cells[0].checked);
  EXPECT_FALSE(cells[1].checked);
  EXPECT_FALSE(cells[2].checked);
}

TEST_F(NotificationBus, NamesWithoutListenersDoNothingAndEmptiedListsStay) {
  calls.clear();
  bus().Notify("gem_not_enough");
  // Posting to an unknown name must not create a list for it, whereas a list that once had a
  // handler remains with a count of 0.
  EXPECT_FALSE(bus().hasList("gem_not_enough"));
  HeroCell cell{1};
  bus().Register("buy_item_use", cell.handler());
  bus().UnRegister("buy_item_use", cell.handler());
  EXPECT_TRUE(bus().hasList("buy_item_use"));
  EXPECT_EQ(bus().handlerCount("buy_item_use"), 0u);
  bus().Notify("buy_item_use");
  bus().Notify("Buy_Item_Use");
  EXPECT_TRUE(calls.empty());
}

// A listener that changes the bus from inside its handler.
struct Meddler {
  explicit Meddler(std::string n) : name(std::move(n)) {}
  std::string name;
  std::vector<Meddler*> toRemove;
  std::vector<Meddler*> toAdd;
  bool removeSelf = false;
  // Runs while Notify is still walking the handlers. Both lists are cleared at the end, so a
  // second post does not repeat the changes.
  void onPost(const GenericDictionary*) {
    calls.push_back(name);
    NotificationCenter& bus = NotificationCenter::getInstance();
    for (Meddler* m : toRemove) bus.UnRegister("coin_change", DelegateNoti::bind<&Meddler::onPost>(m));
    for (Meddler* m : toAdd) bus.Register("coin_change", DelegateNoti::bind<&Meddler::onPost>(m));
    if (removeSelf) bus.UnRegister("coin_change", DelegateNoti::bind<&Meddler::onPost>(this));
    toRemove.clear();
    toAdd.clear();
  }
};

// Registered as a, b, c. In the first post a removes c, adds d and removes itself, then b runs,
// giving a, b. The second post finds b and d.
TEST_F(NotificationBus, HandlersMayRegisterAndUnregisterDuringAPost) {
  calls.clear();
  Meddler a("a"), b("b"), c("c"), d("d");
  a.removeSelf = true;  // leaves during its own call
  a.toRemove = {&c};    // a later handler removed before its turn is not called
  a.toAdd = {&d};       // a handler added during the post waits for the next one
  for (Meddler* m : {&a, &b, &c})
    NotificationCenter::getInstance().Register("coin_change", DelegateNoti::bind<&Meddler::onPost>(m));
  bus().Notify("coin_change");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  bus().Notify("coin_change");
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));
}

TEST_F(NotificationBus, AThrowingHandlerEndsTheWalkAndReachesThePoster) {
  calls.clear();
  HeroCell cell{5};
  HeroCell after{6};
  bus().Register("level_select_hero", cell.handler());
  bus().Register("level_select_hero", after.handler());
  GenericDictionary wrong;
  // The cell reads the id as int32_t, so this string makes the first handler throw. The exception
  // leaves through Notify before the second handler gets its turn, and the list stays empty.
  wrong.Add<std::string>("id", "five");
  EXPECT_THROW(bus().Notify("level_select_hero", &wrong), std::invalid_argument);
  EXPECT_TRUE(calls.empty());
}

// The stores announce through StoreEvents; the bus hears it from the moment it exists,
// whichever of the two was made first, and a throwing handler's exception reaches the store.
TEST_F(NotificationBus, StoreAnnouncementsReachTheHandlersOfTheirName) {
  calls.clear();
  StoreEvents::getInstance().announce("coin_change");  // no bus yet: reaches nobody
  HeroCell cell{1};
  bus().Register("coin_change", DelegateNoti::bind<&HeroCell::other>(&cell));
  StoreEvents::getInstance().announce("coin_change");
  // Nobody listens to this name yet, so the single entry expected below comes from coin_change
  // alone.
  StoreEvents::getInstance().announce("gem_change");
  EXPECT_EQ(calls, std::vector<std::string>{"other1"});

  struct Thrower {
    void onPost(const GenericDictionary*) { throw std::runtime_error("listener failed"); }
  } thrower;
  bus().Register("gem_change", DelegateNoti::bind<&Thrower::onPost>(&thrower));
  // The exception has to pass from the handler through the bus and out of announce, with no layer
  // swallowing it.
  EXPECT_THROW(StoreEvents::getInstance().announce("gem_change"), std::runtime_error);
}

}  // namespace
}  // namespace velkan
