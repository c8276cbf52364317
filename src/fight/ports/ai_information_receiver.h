#pragma once
// AIInformationReceiver: what a CPU input controller offers when it can take
// an AI information asset (a fuzzy rule set). The battle looks for it on the
// CPU controller it was given, the way an add-on is found at run time: a
// controller without it is simply not given a rule set.

namespace fight {

struct AiRuleSet;

// The AI information asset: a rule set of the roster (none: the built-in one).
using AIInformationAsset = const AiRuleSet*;

class AIInformationReceiver {
 public:
  virtual ~AIInformationReceiver() = default;
  // Prepares the controller for the asset (or for none).
  virtual void SetAIInformation(AIInformationAsset asset) = 0;
};

}  // namespace fight
