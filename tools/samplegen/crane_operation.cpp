/*
 * Generates crane readings record by record: next() steps a phase machine (idle, then a lift that
 * rises, holds and lowers, or now and then a stretch of setting mode) and for each record derives
 * the load percent, a fault code that lasts several records, and a boom whose radius wanders
 * within its reach, with capacity, mass and boom angle following from the load chart in ratedLoad.
 */
#include "tools/samplegen/crane_operation.h"

#include <algorithm>

namespace zel::tools {

// Capped at 250 up to radius 35; beyond it 8750 / radius, e.g. radius 80 gives 109 (10.9 t) and
// radius 280 gives 31.
int ratedLoad(int radius) { return std::min(250, 8750 / radius); }

Overload randomOverload(SampleRandom& random) {
  Overload overload;
  overload.load = random.between(101, 135);
  overload.radius = random.between(35, 280);
  overload.capacity = ratedLoad(overload.radius);
  return overload;
}

RecordState CraneOperation::next() {
  // A phase ends once step_ reaches length_; the starting length_ of 1 gives one idle record
  // before the first switch.
  if (step_ >= length_) startPhase();
  RecordState state;
  state.load = phase_ == Phase::Setting ? random_.between(0, 8) : cycleLoad();
  state.working = phase_ != Phase::Setting;
  state.errorCode = nextErrorCode();
  // Runs after startPhase so that moveBoom sees step_ 0 on the first record of a setting phase.
  moveBoom(state);
  ++step_;
  return state;
}

void CraneOperation::startPhase() {
  step_ = 0;
  switch (phase_) {
    case Phase::Idle:
      if (random_.percent(4)) {
        phase_ = Phase::Setting;
        length_ = random_.between(5, 25);
        return;
      }
      phase_ = Phase::Rising;
      length_ = random_.between(2, 5);
      peak_ = random_.percent(80)   ? random_.between(20, 95)
              : random_.percent(75) ? random_.between(96, 105)
                                    : random_.between(106, 122);
      return;
    case Phase::Rising:
      phase_ = Phase::Holding;
      length_ = random_.between(3, 20);
      return;
    case Phase::Holding:
      phase_ = Phase::Lowering;
      length_ = random_.between(2, 5);
      return;
    case Phase::Lowering:
    case Phase::Setting:
      phase_ = Phase::Idle;
      length_ = random_.between(2, 15);
      return;
  }
}

int CraneOperation::cycleLoad() const {
  switch (phase_) {
    // The ramps never reach peak_: peak 90 over length 4 rises 18, 36, 54, 72, and Lowering
    // mirrors it from 72 down to 18.
    case Phase::Rising: return peak_ * (step_ + 1) / (length_ + 1);
    case Phase::Holding: return std::max(0, peak_ + (step_ % 3) - 1);
    case Phase::Lowering: return peak_ * (length_ - step_) / (length_ + 1);
    case Phase::Idle:
    case Phase::Setting: break;
  }
  return step_ % 4 == 0 ? 1 : 0;
}

void CraneOperation::moveBoom(RecordState& state) {
  radius_ = std::clamp(radius_ + random_.between(-3, 3), 35, 280);
  if (phase_ == Phase::Setting && step_ == 0) boomLength_ = random_.between(970, 2810);
  // The hook stays within the boom's reach: a radius (0.1 m) of at most nine tenths of the length (0.01 m).
  radius_ = std::min(radius_, boomLength_ * 9 / 100);
  state.radius = radius_;
  state.capacity = ratedLoad(radius_);
  state.mass = state.capacity * state.load / 100;
  state.boomLength = boomLength_;
  // Radius 80 on a 1450 boom: 8500 - 6400000 / 1450 = 8500 - 4413 = 4087, i.e. 40.87 degrees.
  state.boomAngle = std::clamp(8500 - 80000 * radius_ / boomLength_, 0, 8500);
}

int CraneOperation::nextErrorCode() {
  if (errorLeft_ > 0) {
    --errorLeft_;
    return errorCode_;
  }
  if (random_.between(0, 199) != 0) return 0;  // a fault starts in one record of 200
  // Counting this record, the fault lasts 3 to 13 records.
  errorLeft_ = random_.between(2, 12);
  if (codes_ == ErrorCodes::Faults) {
    errorCode_ = random_.between(1, 48);
  } else {
    errorCode_ = random_.percent(75) ? random_.between(1, 82) : random_.between(83, 99);
  }
  return errorCode_;
}

}  // namespace zel::tools
