/*
 * Builds the display text of each item a MIDI controller can follow. The ItemTable constructor
 * walks the item indexes once and picks one of three sources: group, number and optional name for
 * control changes, a fixed text for the special sources, a counted text for the main controllers.
 * ZMIDIControllerItems then hands out the pointers into that table.
 */
#include "modulation/ZMIDIControllerItems.h"

#include <cstdio>

namespace {

// A group stores no end, so the entries must stay in ascending order of first.
struct GroupWord {
  int32_t first;
  const char* word;
};

// Each group runs from its first number to the next group's.
const GroupWord kGroups[] = {{0, "Global"},   {14, "User"},    {32, "X"},       {64, "Pedals"},
                             {70, "Synth"},   {91, "Effects"}, {96, "Utility"}, {120, "Action"}};

struct NamedNumber {
  int32_t number;
  const char* name;
};

// Numbers may be missing here: 3 and 9, for instance, have no name and show as "Global 003" and
// "Global 009".
const NamedNumber kNames[] = {
    {0, "Bank select"},     {1, "Modulation wheel"}, {2, "Breath controller"}, {4, "Foot controller"},
    {5, "Glide time"},      {6, "Data entry"},       {7, "Volume"},            {8, "Balance"},
    {10, "Panorama"},       {11, "Expression"},      {12, "Effect 1"},         {13, "Effect 2"},
    {64, "Sustain"},        {65, "Portamento"},      {66, "Sostenuto"},        {67, "Soft pedal"},
    {68, "Legato"},         {69, "Hold 2"},          {70, "Sound variation"},  {71, "Resonance"},
    {72, "Release time"},   {73, "Attack time"},     {74, "Cut-off"},          {91, "Reverb"},
    {92, "Tremolo"},        {93, "Chorus"},          {94, "Detune"},           {95, "Phaser"},
    {120, "All sound off"}, {121, "All controllers off"}, {122, "Local control"}, {123, "All notes off"},
    {124, "off"},           {125, "on"},             {126, "Mono on"},         {127, "Poly on"},
};

// Indexed by item - 128, so the order must follow the constants from kAftertouch to kNoteIndexOn:
// item 130, kVelocity, takes entry 2.
const char* const kSpecial[] = {"Special Aftertouch",          "Special Pitch-bend",
                                "Special Velocity (on & off)", "Special Velocity (on)",
                                "Special Note on/off",         "Special Note index",
                                "Special Note index (on)"};

// The longest name is 19 characters, the longest text 30.
constexpr int32_t kNameSize = 24;
constexpr int32_t kTextSize = 48;

// The loop has no early exit because the last group that starts at or below the number wins: 74
// passes 0, 14, 32, 64 and 70 and ends as "Synth".
const char* GroupOf(int32_t number) {
  const char* word = kGroups[0].word;
  for (const GroupWord& g : kGroups)
    if (number >= g.first) word = g.word;
  return word;
}

// Numbered names of the knob, ctrl, control and tone runs.
void NameOf(int32_t number, char* name, int32_t size) {
  // An empty name is the sign for "none"; the table constructor tests it to leave out the trailing
  // space.
  name[0] = 0;
  for (const NamedNumber& n : kNames)
    if (n.number == number) {
      std::snprintf(name, static_cast<size_t>(size), "%s", n.name);
      return;
    }
  // The four runs don't overlap, so at most one of them writes. Each counts from 1: 16 is "Knob
  // 1", 31 is "Ctrl 10", 79 is "Control 5" and 90 is "Tone 11".
  if (number >= 16 && number <= 21) std::snprintf(name, static_cast<size_t>(size), "Knob %d", number - 15);
  if (number >= 22 && number <= 31) std::snprintf(name, static_cast<size_t>(size), "Ctrl %d", number - 21);
  if (number >= 75 && number <= 79) std::snprintf(name, static_cast<size_t>(size), "Control %d", number - 74);
  if (number >= 80 && number <= 90) std::snprintf(name, static_cast<size_t>(size), "Tone %d", number - 79);
}

// The pointers lead into the object's own texts, so a copy would still point at the source's
// characters.
struct ItemTable {
  char texts[zmidiitems::kCount][kTextSize];
  const char* pointers[zmidiitems::kCount];

  ItemTable() {
    for (int32_t i = 0; i < zmidiitems::kCount; ++i) {
      char* text = texts[i];
      if (i < 128) {
        char name[kNameSize];
        NameOf(i, name, kNameSize);
        if (name[0] != 0)
          std::snprintf(text, kTextSize, "%s %03d %s", GroupOf(i), i, name);
        else
          std::snprintf(text, kTextSize, "%s %03d", GroupOf(i), i);
      } else if (i < zmidiitems::kFirstMain) {
        std::snprintf(text, kTextSize, "%s", kSpecial[i - 128]);
      } else {
        // Item 135 becomes "Main 1" and the last, 150, "Main 16".
        std::snprintf(text, kTextSize, "Main %d", i - zmidiitems::kFirstMain + 1);
      }
      pointers[i] = text;
    }
  }
};

}  // namespace

const char* const* ZMIDIControllerItems() {
  static const ItemTable table;
  // The array has no null entry at its end; callers must stop at kCount.
  return table.pointers;
}
