/*
 * Builds a window that edits the harmonics record and sample analysis settings of one
 * ZSignalGenerator in place and brings the generator up to date after a change. Handlers end in
 * Regenerate; those whose change affects the analysis (averaging, detection mode, marker, new
 * file) run AnalyzeSample before it. Regenerate renders the harmonics, marks and commits the edit
 * under the generator's Lock, then renders the table itself or leaves that to the owner. The
 * sample and period buffers belong to the generator and the window only points at them.
 * UpdateSampleControls has to follow whatever fills or empties the sample buffer, since the
 * analyzer's controls are shown by its state.
 */
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"

#include <algorithm>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/graphedit/ZGeneratorWindowParts.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/files/ZSystemFileDialog.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZSwitcher.h"
#include "params/ZListValue.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZStoreContext.h"

namespace harmonic_generator {

constexpr int32_t kViewCaption = 1;
constexpr int32_t kPanelFrame = 3;  // the log field drawn with the panel frame
constexpr int32_t kKnobWidth = 84;
constexpr uint8_t kOneLine = 24;
// The position in this list is the number kept in DetectionMode, so a new order would change what
// stored settings mean. The clamp to 0..2 and the count of 3 in the constructor must follow the
// list's length.
const char* const kDetectionModes[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

}  // namespace harmonic_generator

// The generator has to outlive the window: the marker, the knobs and both buffer pointers refer to
// its fields directly. The panel may be null; the window then has no owner and Regenerate skips
// the notice to the panel.
ZOscillatorHarmonicGenerator::ZOscillatorHarmonicGenerator(ZSignalGenerator& generator, ZControl* panel)
    : ZControl(generator_window::ContextRoot(panel), ZString("SignalGenerator_Harmonics_Generator")),
      generator_(&generator),
      panel_(panel),
      sample_(&generator.SampleBuffer),
      period_(&generator.PeriodBuffer),
      percentAxis_(-100.0, 100.0, 50, ZString()) {
  using namespace harmonic_generator;
  using generator_window::Framed;
  // The marker works on the generator's own SamplePosition, which is why OnMarkerMoved needs
  // nothing from its argument and simply analyses again.
  marker_.Position = &generator.SamplePosition;
  marker_.Bound = &generator.SamplePosition;
  marker_.Changed.AddListener(this, &ZOscillatorHarmonicGenerator::OnMarkerMoved);
  percentAxis_.SetPercentRange(-100, 100, 50);

  // The panel's window becomes the owner only if the panel has no Root. In the other cases, a null
  // panel included, CreateWindow gets null.
  ZControl* owner = panel != nullptr && !panel->Root() ? panel->Window() : nullptr;
  CreateWindow(owner, ZString("Harmonics generator"), 0, ZPoint{0, 0}, ZSize{0, 0}, false);
  HelpText = ZString(
      "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and "
      "even analyze a sample file and extract harmonics from it.");
  // Presets carry these settings through StoreHarmonicsGenerator in SavePreset and LoadPreset, so
  // the child controls need not save a state of their own.
  SaveSubControlState = false;
  AddCloseButton();
  ZEditorPresets::SetType(presets_, this, "ZOscillator_HarmonicGenerator", this, "");
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);

  // This is a reference into the generator, not a copy: the knobs bind to addresses inside the
  // record, and Regenerate renders from the same one.
  ZHarmonicsRecord& r = generator.EditedHarmonics;
  // --- Generator
  ZPanel* gen = Framed(*this, "Generator", "Generator",
                       "<name>Generator panel</name> contains parameters of the harmonics generator. Any parameter "
                       "changes the harmonics: only <reference>Random seed</reference> changes the structure "
                       "completely, the others tweak the result.");
  // Kept in a variable because the post-processor panel joins the same row further down.
  auto* top = new ZSideLayout(*this, ZSideLayout::kTop);
  top->AddControl(*gen);
  // The grid must be the first layout made for its panel, because AddKnob places knobs in
  // Layouts().front(). The side layouts for buttons and log therefore come later, here and in the
  // other two panels.
  new ZGridLayout(*gen, 4);
  // The numbers are minimum, maximum and default. With the percent flag 1.0 is displayed as 100%,
  // so Harmonicity runs from -100% to 100% and defaults to 50%.
  AddKnob(*gen, "Harmonicity", "Harmonicity", &r.Harmonicity, -1.0, 1.0, 0.5, true,
          "<name>Harmonicity</name> controls the ratio between natural harmonics and those which sound disharmonic "
          "(despite the title \"harmonics\"). Natural harmonics are the octaves most, then the fifth, the major "
          "third and so on. 100% allows only octaves, 0% all frequencies, and values below 0% prefer disharmonics.",
          ZSignalGenerator::kHarmonicityEvent);
  AddKnob(*gen, "Slope", "Slope", &r.Slope, -1.0, 1.0, -0.5, true,
          "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. 0% keeps equal levels, "
          "values below 0% make the sound darker, above 0% brighter.",
          ZSignalGenerator::kSlopeEvent);
  AddKnob(*gen, "Fullness", "Fullness", &r.Fullness, 0.0, 1.0, 0.5, true,
          "<name>Fullness</name> controls the number of generated harmonics. Near 0% there are few harmonics and a "
          "clear sound, higher values give a richer timbre.",
          ZSignalGenerator::kFullnessEvent);
  AddKnob(*gen, "FundamentalMinimum", "Fundamental", &r.FundamentalMinimum, 0.0, 1.0, 0.75, true,
          "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic). Most sounds "
          "have a very strong fundamental as it carries the pitch.",
          ZSignalGenerator::kFundamentalMinimumEvent);
  auto* seed = new ZButton(gen, ZString("NewSeed"), ZControlContentRef::FromString(ZString("Random seed"), 0), this,
                           &ZOscillatorHarmonicGenerator::OnNewSeed);
  seed->HelpText = ZString("<name>Random seed</name> button generates a new series of harmonics. Pressing this "
                           "button will create a whole new timbre.");
  (new ZSideLayout(*gen, ZSideLayout::kBottom))->AddControl(*seed);

  // --- Post-processor, beside the generator
  ZPanel* post = Framed(*this, "PostProcessor", "Post-processor",
                        "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The "
                        "generator and the sample analyzer make a series of harmonics, mixed by <reference>Sample "
                        "ratio</reference>, which the post-processor then transforms.");
  top->AddControl(*post);
  new ZGridLayout(*post, 4);
  AddKnob(*post, "Sharpen", "Sharpen", &r.Sharpen, -1.0, 1.0, 0.0, true,
          "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% decrease the level of "
          "quiet harmonics, while values above 0% increase their level.",
          ZSignalGenerator::kSharpenEvent);
  AddKnob(*post, "Noise", "Noise", &r.Noise, 0.0, 1.0, 0.0, true,
          "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty "
          "providing much richer timbres.",
          ZSignalGenerator::kNoiseEvent);
  AddKnob(*post, "Clean", "Clean", &r.Clean, 0.0, 1.0, 0.0, true,
          "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics below "
          "this level making the output cleaner.",
          ZSignalGenerator::kCleanEvent);
  AddKnob(*post, "Compress", "Compress", &r.Compress, 0.0, 1.0, 0.0, true,
          "<name>Compress</name> reduces the dynamic range of the harmonics by increasing levels of the quiet ones, "
          "but keeping the levels of the loud ones.",
          ZSignalGenerator::kCompressEvent);
  AddKnob(*post, "Harmonize", "Harmonize", &r.Harmonize, 0.0, 1.0, 0.0, true,
          "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially useful "
          "to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres.",
          ZSignalGenerator::kHarmonizeEvent);

  // --- Sample analyzer, the main control
  ZPanel* analyzer = Framed(*this, "SampleAnalyzer", "Sample analyzer",
                            "<name>Sample analyzer panel</name> contains parameters of the sample analyzer. Without a "
                            "loaded sample the analyzer is off. It analyses one period at the chosen position and "
                            "produces harmonics that <reference>Sample ratio</reference> mixes with the generator's. "
                            "The sample is not stored with the settings, only its path and the analysed harmonics, "
                            "so the settings work without the file.");
  SetMainControl(analyzer);
  new ZGridLayout(*analyzer, 6);
  sampleRatio_ = AddKnob(*analyzer, "SampleRatio", "Sample ratio", &r.SampleRatio, 0.0, 1.0, 1.0, true,
                         "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample "
                         "analyzer. When this is 0% the sample analyzer is disabled. When this is 100% the harmonics "
                         "generator is disabled.",
                         ZSignalGenerator::kSampleRatioEvent);
  // kEventCount stands for "no event of its own" and makes AddKnob connect this knob to
  // OnAnalysisChanged. The number of iterations matters only to the analysis, so a change has to
  // analyse the sample again, not just render.
  averaging_ = AddKnob(*analyzer, "SampleAveraging", "Averaging", &generator.SampleAveraging, 1.0, 256.0, 1.0, false,
                       "<name>Averaging</name> controls the number of iterations performed when extracting the sample "
                       "harmonics. One iteration is error-prone; more iterations make the true signal dominate. They "
                       "cost CPU only while analysing.",
                       ZSignalGenerator::kEventCount);
  // The stored index clamped into the three modes (the list's first items
  // would bring it to its default otherwise).
  const int32_t stored = std::clamp(generator.DetectionMode, 0, 2);
  auto* mode = new ZListValue(&generator.DetectionMode);
  mode->SetItems(kDetectionModes, 3);
  mode->SetDefaultIndex(2);
  // Written back last, after the list has been bound and given its items and default, since those
  // steps can alter the field. A stored 7 ends as 2 and a stored -1 as 0.
  mode->StoreRaw(stored);
  auto* switcher = new ZSwitcher(analyzer, ZString("DetectionMode"), mode, true, true);
  switcher->HelpText = ZString(
      "<name>Detection mode</name> controls the algorithm used to detect the signal properties. <value>Quick</value> "
      "needs the least CPU and is least accurate; the other modes cost alike and differ in the accuracy of the "
      "harmonics: experiment, or keep the default.");
  switcher->Changed.AddListener(this, &ZOscillatorHarmonicGenerator::OnAnalysisChanged);
  analyzer->AddLabelledChild(ZControlContentRef::FromString(ZString("Detection mode"), kOneLine), switcher);
  detectionMode_ = switcher;
  auto* file = new ZButton(analyzer, ZString("File"), ZControlContentRef::FromString(ZString("Load file"), 0), this,
                           &ZOscillatorHarmonicGenerator::OnLoadFile);
  file->HelpText = ZString("<name>Load file</name> button lets you select a sample file to analyse.");
  (new ZSideLayout(*analyzer, ZSideLayout::kTop))->AddControl(*file);
  log_ = new ZEdit(analyzer, ZString("Log"));
  log_->EditFlags |= ZEdit::kMultiLine | ZEdit::kWrapLines;
  log_->ControlType = kPanelFrame;
  (new ZSideLayout(*analyzer, ZSideLayout::kBottom))->AddControl(*log_);
  auto* views = new ZStackLayout(*analyzer, ZStackLayout::kHorizontal);
  sampleView_ = AddView(*analyzer, "Sample", "Sample",
                        "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows "
                        "the position in the sample which is analyzed and from which the harmonics are extracted. "
                        "The vertical line can be dragged.");
  sampleView_->AddGraph(&marker_, 1);
  sampleView_->AddGraph(&sampleGraph_, 1);
  views->AddControl(*sampleView_);
  // Only an empty buffer is filled from the stored path. A sample the generator already holds, for
  // instance from an earlier window, is kept without reading the file again. No analysis follows
  // here, so the harmonics analysed before stay in use.
  if (sample_->IsEmpty()) LoadStoredSample();
  periodView_ = AddView(*analyzer, "SamplePeriod", "Period",
                        "<name>Period graph</name> shows the image of one period of the analyzed signal.");
  periodView_->AddGraph(&periodGraph_, 1);
  views->AddControl(*periodView_);

  // Outside changes of these settings lay the window out again.
  recalcLayout_.Listen(generator.Event(ZSignalGenerator::kHarmonicsSettingsGroupEvent));
  // Has to come after all the analyzer's controls exist: it uses the ratio and averaging knobs,
  // the switcher, the log and both views without checking them for null.
  UpdateSampleControls();
}

// Only the graphs are detached. The sample and period buffers stay filled in the generator, where
// a window opened later finds them.
ZOscillatorHarmonicGenerator::~ZOscillatorHarmonicGenerator() {
  // The views go with the children, after these members: detach the
  // embedded graphs first so that no view keeps a pointer to them.
  if (sampleView_ != nullptr) {
    sampleView_->RemoveGraph(&marker_);
    sampleView_->RemoveGraph(&sampleGraph_);
  }
  if (periodView_ != nullptr) periodView_->RemoveGraph(&periodGraph_);
}

// Makes a view as a child of the panel but leaves it without graphs and outside any layout; the
// caller adds both.
ZGraphEditor* ZOscillatorHarmonicGenerator::AddView(ZControl& panel, const char* name, const char* caption,
                                                    const char* help) {
  auto* view = new ZGraphEditor(&panel, ZString(name));
  view->SetCaption(ZString(caption), harmonic_generator::kViewCaption);
  view->HelpText = ZString(help);
  view->MinimalClientSize = ZSize{250, 150};
  view->LeftAxis = &percentAxis_;
  // Samples are plotted from -1 to 1 while the shared axis counts in percent, so a sample of 0.5
  // lies at 50.
  view->YMin = -1.0;
  view->YMax = 1.0;
  // Clears the one bit for the horizontal labels and keeps the other flags. The cast is needed
  // because the & works on promoted integers.
  view->ViewFlags = static_cast<uint8_t>(view->ViewFlags & ~ZGraphEditor::kXLabels);
  return view;
}

// Creates a knob that writes straight into the given field, which must therefore outlive it. A
// value out of range is changed in the generator as soon as the window is built: 1.7 with a
// maximum of 1 becomes 1. The event decides the wiring: a real one leads to OnGeneratorChanged and
// is also forwarded to the generator, while kEventCount leads to a new analysis.
ZControl* ZOscillatorHarmonicGenerator::AddKnob(ZControl& panel, const char* name, const char* text, double* field,
                                                double min, double max, double def, bool percent, const char* help,
                                                ZSignalGenerator::EventId event) {
  auto* value = new ZNumericValue(min, max, def, percent ? "{0.2}" : "{0.1}x");
  // Bound to the generator's number, brought into the range first.
  *field = std::clamp(*field, min, max);
  value->BindValue(field);
  value->SetReferencePosition(0.0);
  value->DisplayKind = percent ? ZNumericValue::kPercent : ZNumericValue::kPlain;
  auto* knob = new ZKnob(&panel, ZString(name), value, true);
  knob->SetLabel(ZControlContentRef::FromString(ZString(text), 25));
  knob->MinimalClientSize = ZSize{harmonic_generator::kKnobWidth, 0};
  knob->HelpText = ZString(help);
  panel.Layouts().front()->AddControl(*knob);
  if (event == ZSignalGenerator::kEventCount) {
    knob->Changed.AddListener(this, &ZOscillatorHarmonicGenerator::OnAnalysisChanged);
    return knob;
  }
  knob->Changed.AddListener(this, &ZOscillatorHarmonicGenerator::OnGeneratorChanged);
  // The knob is given only a raw pointer to the forwarder, so forwards_ keeps the object. Without
  // that it would be destroyed when this method returns, while the knob still listed it.
  auto forward = std::make_unique<generator_window::SettingForward>(*generator_, event);
  knob->Changed.AddListener(forward.get(), &generator_window::SettingForward::OnChanged);
  forwards_.push_back(std::move(forward));
  return knob;
}

// Fills the sample buffer from the stored path, or clears it if there is no path. Neither the
// views nor the harmonics are touched, so both callers run UpdateSampleControls afterwards.
void ZOscillatorHarmonicGenerator::LoadStoredSample() {
  if (generator_->SampleFilePath.IsEmpty()) {
    sample_->Clear();
    return;
  }
  try {
    sample_->LoadFile(generator_->SampleFilePath);
  } catch (const ZException&) {
    // A stored path whose file is gone or unreadable: no sample, no message.
  }
}

ZControl* ZOscillatorHarmonicGenerator::Find(const char* name) const {
  return generator_window::FindDescendant(*this, name);
}

// Brings everything that depends on the edited settings up to date, in a fixed order: harmonics,
// change markers and commit, table, then display. It does not analyse the sample, so a caller
// whose change affects the analysis does that first. Without commit the harmonics, markers and
// views are still refreshed, but nothing is saved as host state and no table is rendered or
// requested.
void ZOscillatorHarmonicGenerator::Regenerate(bool commit) {
  ZSignalGenerator& g = *generator_;
  g.RenderHarmonics(g.EditedHarmonics);
  // Both conditions are needed: a generator that has an owner but no DeferredUpdate is rendered
  // right here, like one without an owner.
  const bool handOver = g.Owner != nullptr && g.DeferredUpdate;
  {
    // The markers and the committed copy are the audio side's render's
    // too, which holds the lock (it only tries it). The two markers: an
    // edit the owner has to take over, and the harmonics its render
    // rebuilds first.
    ZLockGuard guard(g.Lock, true, 1);
    g.SettingsChanged = true;
    g.HarmonicsChanged = true;
    if (commit) g.SaveAsHostState();
  }
  generator_window::PostEditNotice(g);
  if (commit) {
    if (handOver) {
      // The owner's audio side renders at its next block (TryRenderTable).
      g.RenderRequested.store(true, std::memory_order_release);
    } else {
      // Nobody else renders it: at once, here.
      g.SettingsChanged = false;
      g.RenderTable();
    }
  }
  log_->SetText(g.AnalysisMessage);
  // The period buffer is the same object each time, but its contents may be new, so it is handed
  // to the graph again. While it is empty the graph keeps its earlier source.
  if (!period_->IsEmpty()) periodGraph_.SetSource(period_);
  periodView_->Invalidate();
  // The panel that opened the window learns of the change through its own Changed, which goes to
  // the global pending events instead of running inside this call.
  if (panel_ != nullptr) {
    panel_->Invalidate();
    ZControlNotice notice{nullptr, panel_, 0};
    panel_->Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  }
}

// Serves the knobs that have a generator event, Sample ratio among them. They shape or mix
// harmonics that already exist, so the result of the last analysis is used again.
void ZOscillatorHarmonicGenerator::OnGeneratorChanged(ZControlNotice*) { Regenerate(true); }

void ZOscillatorHarmonicGenerator::OnNewSeed(ZControlNotice*) {
  const uint32_t drawn = ZRandomState::Draw();
  // The largest 32-bit draw is turned into 0, so a seed lies between 0 and 4294967294. Widening
  // from unsigned to 64 bits keeps large draws positive: 0xFFFFFFFE becomes 4294967294, not -2.
  generator_->Seed = drawn == 0xFFFFFFFFu ? 0 : int64_t{drawn};
  Regenerate(true);
}

// The analysis must come first, because Regenerate mixes its harmonics in and shows its message in
// the log. The argument has to stay unused: OnMarkerMoved passes null.
void ZOscillatorHarmonicGenerator::OnAnalysisChanged(ZControlNotice*) {
  generator_->AnalyzeSample();
  Regenerate(true);
}

void ZOscillatorHarmonicGenerator::OnMarkerMoved(ZPositionMarkerChange*) { OnAnalysisChanged(nullptr); }

void ZOscillatorHarmonicGenerator::OnLoadFile(ZControlNotice*) {
  ZString chosen;
  // The file is read straight into the generator's buffer, and the chosen path is what tells a
  // cancelled dialog from a failed read. SampleFilePath is set only in UseLoadedSample, so neither
  // of the two changes it.
  if (!LoadAudioFileWithDialog(this, *sample_, ZString("Analyse audio file"), ZString("AudioFileAnalysis"), &chosen,
                               ZString())) {
    // Cancelled: nothing changes. A file that failed was named in an error
    // box; the analyzer follows what the reader left of the buffer.
    if (!chosen.IsEmpty()) UpdateSampleControls();
    return;
  }
  UseLoadedSample(chosen);
}

// Does the same as the button, but for a known path. The result says whether the file could be
// read; an error in the analysis or rendering after that is shown by UseLoadedSample and still
// gives true.
bool ZOscillatorHarmonicGenerator::LoadFile(const ZString& path) {
  try {
    sample_->LoadFile(path);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
    UpdateSampleControls();
    return false;
  }
  UseLoadedSample(path);
  return true;
}

// Expects the sample buffer to hold the file at this path already. If the analysis or rendering
// throws a ZException, the new path and sample remain and the error is shown; the controls are
// updated either way.
void ZOscillatorHarmonicGenerator::UseLoadedSample(const ZString& path) {
  try {
    generator_->SampleFilePath = path;
    sampleGraph_.SetSource(sample_);
    sampleView_->Invalidate();
    // A new sample is analysed at once, so the log and the period show it.
    generator_->AnalyzeSample();
    Regenerate(true);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
  UpdateSampleControls();
}

void ZOscillatorHarmonicGenerator::UpdateSampleControls() {
  const bool present = !sample_->IsEmpty();
  // The ratio also stays visible without a sample when the generator reports analysed harmonics,
  // because they can still be mixed in although the file is not loaded. The other analyzer
  // controls need the sample itself.
  sampleRatio_->SetVisible(present || generator_->SampleAvailable);
  // The casts give the braced list a single element type, without which the loop would not
  // compile: the views and the log are held by pointers to their own classes.
  for (ZControl* c : {static_cast<ZControl*>(sampleView_), static_cast<ZControl*>(periodView_),
                      static_cast<ZControl*>(log_), averaging_, detectionMode_})
    c->SetVisible(present);
  if (present) {
    sampleGraph_.SetSource(sample_);
    sampleView_->Invalidate();
  }
  if (!period_->IsEmpty()) {
    periodGraph_.SetSource(period_);
    periodView_->Invalidate();
  }
  // Style and layout come last, since the visibility set above decides which controls take up
  // room.
  ApplyStyle();
  UpdateLayout();
}

// The graph is detached before the sample is cleared, so it is never left drawing from an emptied
// buffer. With the sample gone, UpdateSampleControls hides the controls that depend on it.
void ZOscillatorHarmonicGenerator::Randomize() {
  ZSignalGenerator& g = *generator_;
  g.Randomize(1.0);
  g.RenderHarmonics(g.EditedHarmonics);
  sampleGraph_.SetSource(nullptr);
  sample_->Clear();
  UpdateSampleControls();
  Regenerate(true);
  UpdateLayout();
}

bool ZOscillatorHarmonicGenerator::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent,
                                              bool silent, const ZString& name) {
  // The base writes its part of the preset first; if it fails, nothing of the generator is added
  // to the node.
  if (!ZControl::SavePreset(node, presetCount, parent, silent, name)) return false;
  ZStoreContext context{ZStoreContext::kSaving, &node};
  generator_->StoreHarmonicsGenerator(context);
  return true;
}

bool ZOscillatorHarmonicGenerator::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  // StoreHarmonicsGenerator works in both directions, and the context decides which: SavePreset
  // passes kSaving, while 0 here makes it read from the node into the generator.
  ZStoreContext context{0, &node};
  generator_->StoreHarmonicsGenerator(context);
  sampleGraph_.SetSource(nullptr);
  // Must follow the read above, which supplies the sample path. The sample is not analysed again:
  // the harmonics from the preset are used, so a preset also works when its file is missing.
  LoadStoredSample();
  Regenerate(true);
  UpdateSampleControls();
  UpdateLayout();
  return true;
}

