// The presentation part of every parameter: names, GUI flags, extension
// slots, the attributes the editor builder reads and the bound control.
//
//   Init                the init core every kind's init calls: name, ID key,
//                       help text and owner (the ID "~" leaves the parameter
//                       out of storage)
//   MakeStoreKey        the attribute key of the parameter's value
//   GetName             the short name when asked and present, else the name
//   CreateEditorControl null: the editor builds the parameter's control
//   ForgetControl       drops the bound control (the editor closes)
//   UpdateControlState  pushes the enabled and visible states to the bound
//                       control
//   RefreshControl      UpdateControlState
//   GetLimit            1.7e308
//   AddGroupPrefix      the group joined in front of the display name
//
// Extension slots: eight {key, kind, object}; a free slot has key -1 and
// kind 0; kind 2 owns its object, which the destructor deletes. The slots
// are made on the first extension set: hardly any parameter has one, and
// an instance holds over a thousand parameters.
#pragma once

#include <cstdint>
#include <memory>

#include "params/ZParameterBase.h"

class ZOwnedObject;
class ZParameterControl;
struct ZStoreContext;
template <typename T>
class ZContinuousParameter;

class ZParameter : public ZParameterBase {
 public:
  enum GuiFlag : uint8_t {
    kGuiVisible = 0x02,
    kGuiStartsGroup = 0x08,
    kGuiTrimmedKey = 0x10,
  };
  static constexpr uint8_t kInitialGuiFlags = 0x5E;
  static constexpr int32_t kExtensionSlots = 8;
  static constexpr double kNoLimit = 1.7e308;

  struct ExtensionSlot {
    int32_t key = -1;
    int32_t kind = 0;  // 0 free, 2 owned
    void* object = nullptr;
    ZOwnedObject* owned = nullptr;
  };

  ZParameter() = default;
  ~ZParameter() override;

  ZString GetName(bool preferShort) const override;
  ZParameter* AsParameter() override { return this; }

  virtual ZParameterControl* CreateEditorControl(ZParameterControl* parent, ZParameterControl** control,
                                                 uint32_t* layoutFlags);
  virtual void ForgetControl() { boundControl_ = nullptr; }
  virtual bool UpdateControlState();
  virtual bool RefreshControl() { return UpdateControlState(); }
  virtual double GetLimit() const { return kNoLimit; }

  // The init core (owner may be null; RegisterParameter can supply it later).
  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help);

  // "#" or "parameter" followed by the ID; trimmed (GUI flag 0x10) drops the
  // ID's leading and trailing blanks, control characters and digits, keeping
  // the last two characters as option flags 0x80 and 0x40 ask.
  ZString MakeStoreKey(bool hashPrefix, bool trimmed) const;
  // A continuous parameter's value stored or loaded by the numeric store
  // rule (StoreParameter) under its ID, or its display name when the ID is
  // empty, with its own default. User-interface thread.
  static void StoreValueByID(ZContinuousParameter<double>& parameter, const ZStoreContext& context);

  // --- fields
  uint8_t GuiFlags() const { return guiFlags_; }
  void SetGuiFlags(uint8_t flags) { guiFlags_ = flags; }
  bool IsVisible() const { return (guiFlags_ & kGuiVisible) != 0; }
  void SetVisible(bool on) { guiFlags_ = static_cast<uint8_t>(on ? guiFlags_ | kGuiVisible : guiFlags_ & ~kGuiVisible); }
  uint8_t KindBits() const { return kindBits_; }
  void SetKindBits(uint8_t bits) { kindBits_ = bits; }
  const ZTinyString& Name() const { return name_; }
  void SetName(const ZTinyString& name) { name_ = name; }
  const ZTinyString& ShortName() const { return shortName_; }
  // Sets the short name and option flag 0x10, so that GetName(true) returns it.
  void SetShortName(const ZTinyString& shortName);
  // Sets the short name as an editor text only: option flag 0x10 stays as
  // it is, so host names keep joining the display name.
  void SetShortNameText(const ZTinyString& shortName) { shortName_ = shortName; }
  // Puts a group in front of the display name ("In" and "Gain" give
  // "In - Gain", JoinWithDash); an empty short name first takes the old
  // display name, so the editor still shows "Gain".
  void AddGroupPrefix(const ZString& group);

  // Kind 1 borrows the object; an owned object is deleted with the
  // parameter. The first free slot is used; false when all are taken (an
  // owned object is then deleted at once).
  bool SetExtension(int32_t key, void* object);
  bool AdoptExtension(int32_t key, ZOwnedObject* object);
  // The slot with the key, or null.
  const ExtensionSlot* FindExtension(int32_t key) const;

  uint8_t ControlStyle() const { return controlStyle_; }
  void SetControlStyle(uint8_t style) { controlStyle_ = style; }
  int8_t StyleDetail() const { return styleDetail_; }
  void SetStyleDetail(int8_t detail) { styleDetail_ = detail; }
  uint8_t PresentationByte() const { return presentationByte_; }
  void SetPresentationByte(uint8_t b) { presentationByte_ = b; }
  int32_t PresentationSize() const { return presentationSize_; }
  void SetPresentationSize(int32_t size) { presentationSize_ = size; }
  uint32_t Colour() const { return colour_; }
  void SetColour(uint32_t argb) { colour_ = argb; }
  ZParameterControl* BoundControl() const { return boundControl_; }
  void BindControl(ZParameterControl* control) { boundControl_ = control; }

 protected:
  uint8_t guiFlags_ = kInitialGuiFlags;
  uint8_t kindBits_ = 0;
  ZTinyString name_;
  ZTinyString shortName_;
  std::unique_ptr<ExtensionSlot[]> extensions_;  // kExtensionSlots, or null before the first
  uint8_t controlStyle_ = 0;
  int8_t styleDetail_ = 0;
  uint8_t presentationByte_ = 1;
  int32_t presentationSize_ = 100;
  uint32_t colour_ = 0x00808080;
  ZParameterControl* boundControl_ = nullptr;

 private:
  ExtensionSlot* FreeSlot();
};
