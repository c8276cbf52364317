#pragma once
// SyncNotice: a long-lived component (it survives scene loads) that tells
// the player when the server sync needs him to know: rows the server refused
// for their contents (set aside, kept on this device; once per new refusal,
// at most every kRepeatSeconds) and a server that no longer takes the
// player's login (once per run), each as a message dialog. One per run: a
// second one made when the menu scene loads again discards itself.

#include "engine/component.h"

namespace velkan {

class SyncNotice : public engine::Component {
 public:
  static inline SyncNotice* instance = nullptr;
  static constexpr double kRepeatSeconds = 300.0;
  static constexpr const char* kRowsRefusedKey = "sync.rowsRefused";
  static constexpr const char* kLoginRefusedKey = "sync.loginRefused";

 protected:
  void awake() override;
  void update() override;

 private:
  int refusalsTold_ = 0;
  double refusalsToldAt_ = -kRepeatSeconds;
  bool loginTold_ = false;
};

}  // namespace velkan
