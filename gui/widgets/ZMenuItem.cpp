/*
 * Builds the markup captions of menu entries and releases what an entry owns. Both constructors
 * give the entry a check box and a borderless caption, and the destructor deletes only the
 * sub-menu, object and property values marked as owned.
 */
#include "core/ZFormatter.h"
#include "gui/ZStdIconTable.h"
#include "gui/widgets/ZListItems.h"
#include "gui/widgets/ZMenu.h"
#include "params/ZMenuEntryMarkup.h"
#include "settings/ZXmlEntities.h"

ZMenuItem::ZMenuItem(const ZString& text, int32_t icon, int64_t id, bool bold) : Id(id) {
  Header.HasCheckBox = true;
  ZControlContent& content = Caption.Edit();
  content.SetStml(BuildCaption(text, icon, bold));
  content.SetBorder(0, 0);
}

ZMenuItem::ZMenuItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) : Id(id) {
  Header.HasCheckBox = true;
  // The caption is this entry's own content: its document and borders
  // reach no other holder.
  ZControlContent& content = Caption.Edit();
  content.SetStml(MakeMenuItemMarkup(title, description, icon));
  content.SetBorder(0, 0);
}

void ZMenuItem::SetOwnedSubMenu(ZMenu* menu) {
  // Without this return, passing the menu already held would delete it and then store the dangling
  // pointer.
  if (menu == OwnedSubMenu) return;
  delete OwnedSubMenu;
  OwnedSubMenu = menu;
  SubMenu = menu;
}

ZMenuItem::~ZMenuItem() {
  // A SubMenu that is not the owned one is merely referenced and is not deleted here.
  if (SubMenu == OwnedSubMenu) SubMenu = nullptr;
  delete OwnedSubMenu;
  OwnedSubMenu = nullptr;
  if (OwnsObject) delete Object;
  Object = nullptr;
  for (ZMenuItemProperty& slot : Properties) {
    // Key -1 marks a free slot.
    if (slot.Key == -1) continue;
    slot.Key = -1;
    if (slot.Kind == ZMenuItemProperty::kOwned) delete slot.Object;
    slot.Object = nullptr;
    slot.Kind = 0;
  }
}

ZString ZMenuItem::BuildCaption(const ZString& text, int32_t icon, bool bold) {
  // The caption is plain text from the caller: escaped, so that a "<" in
  // a preset name never opens a tag.
  ZString shown = bold ? ZString("<b>") : ZString();
  shown.Append(EscapeXmlText(text));
  // Stays empty for icon -1, but its column is still written with its fixed width, so captions
  // with and without icons line up. Icon 0 does get an image element.
  ZString cell;
  if (icon != -1) {
    cell = ZFormatter(ZString("<img icon={0} align=center valign=center>"))
               .AddString(ZString(ZStdIconTable::Name(icon)))
               .Result();
  }
  return ZFormatter(ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                            "fillalpha=50 padding=3><center>{0}</center></td><td valign=center><left>{1}</td></tr>"))
      .AddString(cell)
      .AddString(shown)
      .Result();
}
