/*
 * Reduces the marked stretch of an audio buffer to peak levels and writes them as envelope points.
 * A successful load fills sample_, runs Analyse and then UpdateSampleView, while the knob and the
 * marks go straight to Analyse. Analyse takes no arguments and reads Start, End, detail_ and
 * sample_ as they stand, so code that sets one of these directly has to call it afterwards. The
 * envelope is fetched from the graph on each run and not kept.
 */
#include "gui/envelope/ZSampleLevelAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "dsp/envelope/ZEnvelope.h"
#include "gui/ZLoadAudioFile.h"
#include "gui/files/ZSystemFileDialog.h"
#include "gui/ZMessageBox.h"
#include "gui/files/ZSystemFileDialog.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "platform/vector/ZVectorStats.h"

namespace sample_level_analyzer {

constexpr const char* kCaption = "Convert audio level into graph";
constexpr int32_t kMarkColor = 2;
constexpr double kLabelStep = 0.1;

// The signature is the one SetXFormatter is given, which is why the unused editor parameter stays.
// The result is the caller's own string.
ZString& MillisecondsText(ZString& out, ZGraphEditor& editor, double seconds) {
  (void)editor;
  out = FormatMilliseconds(seconds);
  return out;
}

}  // namespace sample_level_analyzer

ZSampleLevelAnalyzer::ZSampleLevelAnalyzer(ZControl& owner, ZEnvelopeGraph& graph)
    : ZControl(ZMessageBox::RootOf(&owner), ZString("SampleLevelAnalyzer")),
      graph_(&graph),
      timeAxis_(0.0, 1.0, 1, ZString()),
      levelAxis_(0.0, 1.0, 1, ZString()),
      detail_(ZValueReference(0.01), 0.0001, 1.0) {
  using namespace sample_level_analyzer;
  CaptionKind = 2;
  CreateWindow(&owner, ZString(kCaption), 0, {0, 0}, {0, 0}, false);
  // There is no time span before a file is loaded; UpdateSampleView sets the real one.
  timeAxis_.SetTimeRange(0.0, 0.0, kLabelStep);
  levelAxis_.SetIntegerRange(0, 100, 20);
  detail_.SetDefault(0.01);
  AddCloseButton(ZControlContentRef());

  auto* controls = new ZSideLayout(*this, ZSideLayout::kTop);
  auto* file = new ZButton(this, ZString("File"), ZControlContentRef::FromString(ZString("Load file"), 24));
  file->ClickEvent.AddListener(this, &ZSampleLevelAnalyzer::OnLoadFile);
  file->HelpText = ZString("<name>Load file</name> button lets you select an audio file to analyse.");
  controls->AddControl(*file);
  auto* knob = new ZKnob(this, ZString(), &detail_, false);
  knob->SetLabel(ZControlContentRef::FromString(ZString("Detail"), 24));
  knob->MinimalClientSize = ZSize{60, 60};
  knob->Changed.AddListener(this, &ZSampleLevelAnalyzer::OnSettingsChange);
  knob->HelpText = ZString(
      "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create more "
      "points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too many "
      "points may also produce too erratic results. Increase this value to get a smoother graph.");
  controls->AddControl(*knob);

  view_ = new ZGraphEditor(this, ZString("Sample"));
  view_->SetCaption(ZString("Sample"), 1);
  view_->Shown = false;
  // The mark is given the address of Start, and Analyse reads that same field, so OnMarkChange
  // needs no position from its event. End works alike.
  startMark_.Value = &Start;
  startMark_.name = ZString("Start");
  startMark_.styleColorIndex = kMarkColor;
  startMark_.LabelPosition = 0.0;
  startMark_.LabelSide = 1;
  startMark_.OnChange.AddListener(this, &ZSampleLevelAnalyzer::OnMarkChange);
  view_->AddGraph(&startMark_, 1);
  endMark_.Value = &End;
  endMark_.name = ZString("End");
  endMark_.styleColorIndex = kMarkColor;
  endMark_.LabelPosition = 1.0;
  endMark_.LabelSide = -1;
  endMark_.OnChange.AddListener(this, &ZSampleLevelAnalyzer::OnMarkChange);
  view_->AddGraph(&endMark_, 0);
  view_->AddGraph(&sampleGraph_, 0);
  view_->MinimalClientSize = ZSize{250, 150};
  view_->SetXFormatter(&MillisecondsText);
  view_->XAxis = &timeAxis_;
  view_->LeftAxis = &levelAxis_;
  view_->YMin = -1.0;
  view_->YMax = 1.0;
  SetMainControl(view_);
  view_->HelpText = ZString(
      "<name>Sample graph</name> shows the analyzed sample and contains a position marks which control the portion "
      "of the audio to be analyzed.");
}

// sample_ is declared after sampleGraph_ and is therefore destroyed first. Detaching here leaves
// the graph without a pointer to a dead buffer.
ZSampleLevelAnalyzer::~ZSampleLevelAnalyzer() { sampleGraph_.SetSource(nullptr); }

void ZSampleLevelAnalyzer::AttachSample() {
  sampleGraph_.SetSource(&sample_);
  view_->Invalidate();
}

void ZSampleLevelAnalyzer::OnLoadFile(ZControlNotice* notice) {
  (void)notice;
  sample_.Clear();
  // The graph stays detached while the loader refills the buffer; AttachSample connects it again
  // once there is audio to draw.
  sampleGraph_.SetSource(nullptr);
  try {
    if (!LoadAudioFileWithDialog(this, sample_, ZString(sample_level_analyzer::kCaption),
                                 ZString("SampleLevelAnalyzerLoad"), nullptr, ZString()))
      return;
    AttachSample();
    Analyse();
  } catch (const ZException& error) {
    ZMessageBox::ShowError(this, error.Message(), ZString());
  }
  UpdateSampleView();
}

// The result is the loader's alone: an error thrown by Analyse is shown to the user, and the
// method still returns true.
bool ZSampleLevelAnalyzer::LoadFile(const ZString& path) {
  sample_.Clear();
  sampleGraph_.SetSource(nullptr);
  const bool loaded = LoadAudioFile(this, sample_, path);
  if (loaded) {
    try {
      AttachSample();
      Analyse();
    } catch (const ZException& error) {
      ZMessageBox::ShowError(this, error.Message(), ZString());
    }
  }
  UpdateSampleView();
  return loaded;
}

void ZSampleLevelAnalyzer::OnSettingsChange(ZControlNotice* notice) {
  (void)notice;
  Analyse();
}

void ZSampleLevelAnalyzer::OnMarkChange(ZCurveGraphChange* change) {
  (void)change;
  Analyse();
}

void ZSampleLevelAnalyzer::Analyse() {
  ZEnvelope* e = graph_->Envelope();
  const int64_t length = sample_.Length();
  // Leaving before the lock and before DeletePoints means that the existing points survive when
  // there is no audio to replace them.
  if (e == nullptr || sample_.ChannelCount() == 0 || length == 0) return;
  // At 44100 Hz a Detail of 0.01 gives windows of 441 samples. At 4000 Hz the smallest Detail,
  // 0.0001, comes to 0.4 samples and is raised to one.
  const double rate = sample_.SampleRate();
  // A window that rounds to no sample would never advance: one sample.
  const int64_t window = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(detail_.Value() * rate)));
  ZLockGuard hold(e->Lock, true, 1);
  e->DeletePoints();
  e->StepChangeCounter();
  // Turns seconds into an index inside the buffer, since a mark may lie beyond a short file. With
  // 22050 samples at 44100 Hz, an End of 1.0 becomes index 22049.
  const auto sampleAt = [&](double seconds) {
    return std::clamp<int64_t>(static_cast<int64_t>(std::nearbyint(seconds * rate)), 0, length - 1);
  };
  const int64_t s = sampleAt(Start), end = sampleAt(End);
  // Marks on the same sample make this infinite and reversed marks make it negative, but in both
  // cases the loop below does not run and k goes unused.
  const double k = 1.0 / static_cast<double>(end - s);
  const float* first = sample_.Channel(0);
  double peak = 0.0;
  for (int64_t t = s; t < end; t += window) {
    // Cutting the window at the end of the buffer keeps MaxAbs within the channel. With 1000
    // samples and a window of 441, the third window starts at 882 and holds 118.
    const int64_t n = std::min(length - t, window);
    const double x = static_cast<double>(t - s) * (e->MaxX - e->MinX) * k + e->MinX;
    const double level = n < 1 ? 0.0 : static_cast<double>(zvec::MaxAbs(first + t, static_cast<int32_t>(n)));
    e->AddPoint(ZEnvelopePoint(x, level, 0.0));
    peak = std::max(peak, level);
  }
  if (e->Count() > 0) {
    // The peak is known only after the walk, hence this second pass. With a peak of 0.5 and Y from
    // 0 to 1 the scale is 2, so a level of 0.25 becomes 0.5. The floor of 1e-10 keeps silence from
    // dividing by zero; its points all land on MinY.
    const double scale = (e->MaxY - e->MinY) * (1.0 / std::max(peak, 1e-10));
    for (int32_t i = 0; i < e->Count(); ++i) e->Point(i).y = e->Point(i).y * scale + e->MinY;
  }
  e->SortPoints();
  e->Changed();
  e->StepChangeCounter();
}

void ZSampleLevelAnalyzer::UpdateSampleView() {
  const bool loaded = sample_.ChannelCount() != 0 && sample_.Length() != 0;
  view_->Shown = loaded;
  if (loaded) {
    AttachSample();
    const double duration = sample_.Length() / sample_.SampleRate();
    view_->XMin = 0.0;
    view_->XMax = duration;
    // The upper limit of both marks follows the length of the file.
    startMark_.ClampX[1] = duration;
    endMark_.ClampX[1] = duration;
    timeAxis_.SetTimeRange(0.0, duration, sample_level_analyzer::kLabelStep);
  }
  // Showing or hiding the view changes what has to be laid out, so this comes last.
  ApplyStyle();
  UpdateLayout();
}
