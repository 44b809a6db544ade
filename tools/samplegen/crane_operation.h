#pragma once

// What the crane did from record to record: lifting cycles with their load, faults and the mode.

#include "tools/samplegen/sample_random.h"

namespace zel::tools {

struct RecordState {
  int load = 0;         // crane load in percent, mostly 0 to 120
  int errorCode = 0;    // 0: no fault
  bool working = true;  // working mode; false: setting mode
  int radius = 0;       // hook radius, 0.1 m
  int capacity = 0;     // rated load at that radius, 0.1 t
  int mass = 0;         // load on the hook, 0.1 t
  int boomLength = 0;   // 0.01 m
  int boomAngle = 0;    // 0.01 degree
};

// The crane's load chart: the rated load (0.1 t) with the hook at `radius` (0.1 m).
int ratedLoad(int radius);

// An overload as the recorder keeps it: the hook somewhere in its reach with 101 to 135 % of the rated load.
struct Overload {
  int load = 0;                                                // percent
  int radius = 0;                                              // 0.1 m
  int capacity = 0;                                            // rated load at that radius, 0.1 t
  int massHundredths() const { return capacity * load / 10; }  // load on the hook, 0.01 t
};
Overload randomOverload(SampleRandom& random);

enum class ErrorCodes {
  FaultsAndNotes,  // faults 1 to 82, notes from 83 on
  Faults,          // every code but 0 is a fault
};

class CraneOperation {
 public:
  CraneOperation(SampleRandom& random, ErrorCodes codes) : random_(random), codes_(codes) {}

  RecordState next();

 private:
  enum class Phase { Idle, Rising, Holding, Lowering, Setting };

  void startPhase();
  int cycleLoad() const;
  int nextErrorCode();
  void moveBoom(RecordState& state);

  SampleRandom& random_;
  ErrorCodes codes_;
  Phase phase_ = Phase::Idle;
  int step_ = 0;
  int length_ = 1;
  int peak_ = 0;
  int errorCode_ = 0;
  int errorLeft_ = 0;
  int radius_ = 80;
  int boomLength_ = 1450;
};

}  // namespace zel::tools
