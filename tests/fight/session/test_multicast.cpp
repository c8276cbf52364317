// Multicast, the framework's event: subscribers run in the order they were
// added; one removed during a raise is skipped, one added waits for the
// next raise; a handler may even destroy the event it runs in. The same
// with few subscribers (held on the stack) and with many.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fight/session/multicast.h"

namespace {

using Event = fight::Multicast<int>;

TEST(Multicast, RaisesInOrderAndSurvivesChangesDuringTheRaise) {
  for (const std::size_t subscribers :
       {std::size_t{1}, Event::kInlineSubscribers, Event::kInlineSubscribers + 1, std::size_t{9}}) {
    SCOPED_TRACE(subscribers);
    auto event = std::make_unique<Event>();
    std::vector<int> ran;
    std::vector<Event::Token> tokens;
    for (std::size_t i = 0; i < subscribers; ++i) {
      tokens.push_back(event->add([&ran, i](int value) { ran.push_back(value * 100 + static_cast<int>(i)); }));
    }
    (*event)(1);
    std::vector<int> expected;
    for (std::size_t i = 0; i < subscribers; ++i) expected.push_back(100 + static_cast<int>(i));
    EXPECT_EQ(ran, expected);

    // The first handler removes the last one and adds another.
    event->clear();
    ran.clear();
    tokens.clear();
    bool changed = false;
    event->add([&](int) {
      ran.push_back(-1);
      if (changed) return;
      changed = true;
      event->remove(tokens.back());
      event->add([&](int) { ran.push_back(-2); });
    });
    for (std::size_t i = 1; i < subscribers; ++i) {
      tokens.push_back(event->add([&ran, i](int value) { ran.push_back(value * 100 + static_cast<int>(i)); }));
    }
    if (tokens.empty()) tokens.push_back(0);  // one subscriber: nothing else to remove
    (*event)(2);
    expected = {-1};
    for (std::size_t i = 1; i + 1 < subscribers; ++i) expected.push_back(200 + static_cast<int>(i));
    EXPECT_EQ(ran, expected) << "the removed one is skipped, the added one waits";
    ran.clear();
    (*event)(3);
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), -2);

    // A handler that destroys the event it runs in: the running handler
    // stays alive to its end (the sanitizer builds check the memory).
    event->clear();
    event->add([&](int) {
      event.reset();
      ran.push_back(5);
    });
    ran.clear();
    (*event)(5);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(ran, std::vector<int>{5});
  }
}

}  // namespace
