// Host edits of one parameter made as hosts make them, through either face
// of a loaded module, each checked against the value set: what the host
// reads back at once, and, every few edits, what its save holds, loaded
// into a second instance and read back there. The module's framework tick
// runs at its period meanwhile, as in a host's process, and now and then
// holds the plug-in's table.
//
//   RunVst3Rounds   setParamNormalized on the calling thread (the host's
//                   user-interface thread), then the value delivered as
//                   hosts deliver it, by kind:
//                     kFlush          a 0-sample process() on a thread of
//                                     its own (a stopped host's processing
//                                     thread), waited for, then read back;
//                                     no block follows
//                     kFlushThenSave  the same, saved at once after the
//                                     flush (every edit), then read back
//                     kBlocks         an audio thread processes block after
//                                     block; the next one carries the value
//                                     as a parameter change, and the value
//                                     is read back once that block is done
//                   while the flush or the block is under way, the host's
//                   display reads every parameter back (a generic editor's
//                   refresh), the edited one checked each time
//   RunVst2Rounds   setParameter on the calling thread, read back at once
//                   (getParameter); with blocks, an audio thread processes
//                   block after block meanwhile
//
// Values come from a fixed seed, each at least 1e-6 from the one before
// (a macro keeps a value within 1e-8 of its own). The report counts the
// edits whose read-back or save differs from the value set, bit for bit
// (VST2 values are floats: compared as floats), and describes the first.
// Host user-interface thread; the instances set up and the second one
// idle.
//
//   OpenVst2        a VST2 instance opened and resumed as hosts do
#pragma once

#include <cstdint>
#include <string>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst3/Vst3Types.h"

namespace zvst3host {
class ZVst3HostSession;
}
namespace vst2test {
class Vst2TestHost;
}

namespace hostvalues {

enum class ZDelivery { kFlush, kFlushThenSave, kBlocks };

struct ZValueRounds {
  int64_t edits = 0;
  int64_t saveEvery = 16;
  uint32_t seed = 1;
  int32_t blockSamples = 128;
};

struct ZValueRoundReport {
  int64_t edits = 0;
  int64_t saves = 0;
  int64_t blocks = 0;
  int64_t readBackWrong = 0;
  int64_t savedWrong = 0;
  std::string first;  // the first wrong edit, empty when none
};

// A VST2 instance through a module's entry, as a host opens one: the
// effect made, opened, at the rate and block size, and resumed; false when
// the entry gives none.
bool OpenVst2(vst2test::Vst2TestHost& host, vst2::VSTPluginMainProc entry, float rate, int32_t block);

ZValueRoundReport RunVst3Rounds(zvst3host::ZVst3HostSession& edited, zvst3host::ZVst3HostSession& reloaded,
                                vst3::ParamID id, ZDelivery delivery, const ZValueRounds& rounds);
ZValueRoundReport RunVst2Rounds(vst2test::Vst2TestHost& edited, vst2test::Vst2TestHost& reloaded, int32_t index,
                                bool blocks, const ZValueRounds& rounds);

}  // namespace hostvalues
