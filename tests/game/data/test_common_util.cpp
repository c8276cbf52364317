// The notification payload bag and the small shared helpers.
#include <gtest/gtest.h>

#include <string>

#include "engine/app.h"
#include "engine/app_options.h"
#include "engine/component.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "game/data/common_util.h"
#include "game/data/generic_dictionary.h"
#include "tests/support/temp_dir.h"

namespace velkan {
namespace {

struct Cell {
  int id = 0;
};

TEST(GenericDictionary, HoldsValuesAndPointersByKey) {
  GenericDictionary payload;
  // The type is spelled out because reading has to name exactly the type that was stored.
  payload.Add<int32_t>("id", 3);
  Cell cell{9};
  // The payload holds the pointer and not the Cell, so the Cell must live as long as it is read
  // through the payload.
  payload.Add<Cell*>("cell", &cell);
  // A null pointer is a stored value like any other: it counts towards the size and reads back as
  // null, while an absent key throws.
  payload.Add<Cell*>("none", nullptr);
  payload.Add<std::string>("name", "Kaito");
  EXPECT_EQ(payload.GetValue<int32_t>("id"), 3);
  EXPECT_EQ(payload.GetValue<Cell*>("cell")->id, 9);
  EXPECT_EQ(payload.GetValue<Cell*>("none"), nullptr);
  EXPECT_EQ(payload.GetValue<std::string>("name"), "Kaito");
  EXPECT_EQ(payload.size(), 4u);
}

TEST(GenericDictionary, ARepeatedKeyAnAbsentKeyOrAnotherTypeIsAnError) {
  GenericDictionary payload;
  payload.Add<int32_t>("id", 3);
  EXPECT_THROW(payload.Add<int32_t>("id", 4), std::invalid_argument);
  // The refused Add leaves the first value in place.
  EXPECT_EQ(payload.GetValue<int32_t>("id"), 3);
  EXPECT_THROW(payload.GetValue<int32_t>("item"), std::out_of_range);
  // No conversion takes place, not even the widening from 32 to 64 bits.
  EXPECT_THROW(payload.GetValue<int64_t>("id"), std::invalid_argument);
  EXPECT_THROW(payload.GetValue<std::string>("id"), std::invalid_argument);
}

class Marker : public engine::Component {};

TEST(CommonUtil, RemoveAllChildrenEmptiesTheNodeAndKeepsIt) {
  test_support::TempDir dir;
  engine::AppOptions options;
  options.dataDir = dir.path();
  engine::App app(options);
  engine::GameObject& list = app.createObject("List");
  CommonUtil::removeAllChildren(list);  // nothing to do
  // The rows have children of their own, so whole subtrees are removed.
  for (int i = 0; i < 3; ++i) list.createChild("Row" + std::to_string(i)).createChild("Label");
  CommonUtil::removeAllChildren(list);
  EXPECT_EQ(list.childCount(), 0u);
  EXPECT_FALSE(list.isDestroyed());
  // Added before the next frame, to show that clean-up during that frame does not take a child
  // created after the removal.
  list.createChild("Fresh");
  app.runFrames(1);
  EXPECT_EQ(list.childCount(), 1u);
}

TEST(CommonUtil, SearchClassFindsOnlyRegisteredNames) {
  engine::ComponentRegistry::add<Marker>("CommonUtilTestMarker");
  EXPECT_TRUE(CommonUtil::IsInstalled("CommonUtilTestMarker"));
  // Names are compared with their case.
  EXPECT_FALSE(CommonUtil::IsInstalled("commonutiltestmarker"));
  EXPECT_FALSE(CommonUtil::IsInstalled("NoSuchAddOn"));
  auto factory = CommonUtil::SearchClass("CommonUtilTestMarker");
  ASSERT_TRUE(factory);
  // The temporary returned by the factory lives until the end of this statement, so the cast looks
  // at a live object.
  EXPECT_NE(dynamic_cast<Marker*>(factory().get()), nullptr);
}

}  // namespace
}  // namespace velkan
