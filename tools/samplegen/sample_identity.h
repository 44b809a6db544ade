#pragma once

// Who and what a sample recorder belongs to: crane, limiter, owner, service organisation, operator.
// All names are invented.

#include <cstdint>
#include <span>
#include <string>

#include "formats/passport.h"
#include "tools/samplegen/sample_clock.h"
#include "tools/samplegen/sample_random.h"

namespace zel::tools {

struct SampleIdentity {
  std::string craneBrand;
  std::string craneMaker;
  std::string craneOwner;
  std::string craneRegNo;
  std::int64_t craneSerial = 0;  // up to 5 digits; up to 8 for ONK-160М
  int craneYear = 0;
  int craneGroup = 0;  // loading group number: "A" and the number
  std::string limiterBrand;
  std::string limiterSerial;  // digits
  int modelNumber = 0;        // ONK-160С model number (signed byte)
  int versionByte = 0;        // recorder version
  std::string serviceOrg;
  std::string operatorName;
  std::string certificateNo;
  std::string certificateDate;
  Stamp installDate;
  Stamp readDate;              // when the recorder was read; the newest record lies just before it
  std::string diagnosticDate;  // "dd.mm.yyyy hh:mm"
};

SampleIdentity makeIdentity(formats::LimiterType type, SampleRandom& random);

// The identification lines of a file holding `image`: the items inside the image are decoded from it, so
// the header and the image agree; lines 0, 1 and 4 are those a DORMEX file carries.
formats::PassportLines passportLines(formats::LimiterType type, const SampleIdentity& identity,
                                     std::span<const std::uint8_t> image);

}  // namespace zel::tools
