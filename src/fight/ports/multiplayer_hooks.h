#pragma once
// MultiplayerHooks: what the framework's screens and the battle call when
// they would deal with an online opponent. The game implements it (its
// network helper); with none installed the framework behaves as if no
// connection exists. Installed through FightState::multiplayer.

#include <string>
#include <vector>

namespace fight {

class MultiplayerHooks {
 public:
  virtual ~MultiplayerHooks() = default;

  // Whether an online opponent is connected; false skips every online branch.
  virtual bool isConnected() const = 0;
  // Seeds the game's random streams with a seed both peers agreed on and
  // marks the framework's seed as synchronised (FightState::randomSeedSynchronized).
  virtual void SetSynchronizedRandomSeed(int randomSeed) = 0;
  virtual void EnsureNetworkDisconnection() = 0;
  virtual void HostBluetoothGame() = 0;
  virtual void HostGame() = 0;
  virtual void JoinBluetoothGame() = 0;
  virtual void OnLanGamesDiscovered(const std::vector<std::string>& addresses) = 0;
  virtual void JoinGame(const std::string& ip) = 0;
  virtual void DisconnectFromGame() = 0;
};

}  // namespace fight
