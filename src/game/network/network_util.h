// NetworkUtil: the game's side of the framework's multiplayer hooks. This
// game has no online play, so nothing here reaches a network: isConnected is
// always false (every online branch of the framework is skipped), the
// connection operations do nothing, and only the synchronised random seed
// has an effect. The operations are stateless; install() hands the shared
// instance to the framework of the running App.
#pragma once

#include <string>
#include <vector>

#include "fight/ports/multiplayer_hooks.h"

namespace velkan {

class NetworkUtil final : public fight::MultiplayerHooks {
 public:
  // The one (stateless) instance.
  static NetworkUtil& hooks();
  // Installs hooks() as FightGlobals::multiplayer.
  static void install();

  bool isConnected() const override { return false; }
  // Seeds the engine's random streams with `randomSeed` and marks the
  // framework's seed as synchronised.
  void SetSynchronizedRandomSeed(int randomSeed) override;
  void EnsureNetworkDisconnection() override {}
  void HostBluetoothGame() override {}
  void HostGame() override {}
  void JoinBluetoothGame() override {}
  void OnLanGamesDiscovered(const std::vector<std::string>&) override {}
  void JoinGame(const std::string&) override {}
  void DisconnectFromGame() override {}
};

}  // namespace velkan
