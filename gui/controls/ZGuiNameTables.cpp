/*
 * Turns positions in fixed name lists into keyword tables, so that a value written as a word in a
 * description and its number in the program stand for each other. The cursor, language and country
 * lists are kept here, while font and control type names come from the styles. Each accessor wraps
 * one list in a table that lives until the program ends, so callers may keep the reference. A
 * name's position is its value, so the order of a list is part of its meaning.
 */
#include "gui/controls/ZGuiNameTables.h"

#include "gui/styles/ZStyles.h"

namespace {

// The position is the cursor number: "arrow" is 0, "hollow" 13, "dragaccept" 14 and "dragrefuse"
// 15. Moving a name changes which cursor an existing description selects.
constexpr const char* kCursorNames[] = {"arrow",     "wait", "cross",   "ibeam",   "link",       "no",
                                        "pen",       "eraser", "selection", "move", "size",       "arrowud",
                                        "arrowlr",   "hollow", "dragaccept", "dragrefuse"};
// Dividing the array's size by that of one pointer gives the number of names, so a name added or
// dropped without the matching change to kStyleCursorCount stops the build. Only the count is
// checked: two swapped names still compile.
static_assert(sizeof kCursorNames / sizeof kCursorNames[0] == kStyleCursorCount, "one name per standard cursor");

// Counting from "Default" at 0 and "C" at 1, "English" falls on 31, the value of kLanguageFallback
// in the header. A name inserted before it would make that fallback mean "Dutch", and nothing here
// checks this at build time. "Nynorsk" stands after "Zulu", outside the alphabetical order, so
// sorting the list would renumber the languages behind its new place.
constexpr const char* kLanguageNames[] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic", "Armenian",
    "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari", "Bislama",
    "Breton", "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican",
    "Croatian", "Czech", "Danish", "Dutch", "English", "Esperanto", "Estonian", "Faroese", "Fiji", "Finnish",
    "French", "Frisian", "Gaelic", "Galician", "Georgian", "German", "Greek", "Greenlandic", "Guarani",
    "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic", "Indonesian", "Interlingua",
    "Interlingue", "Inuktitut", "Inupiak", "Irish", "Italian", "Japanese", "Javanese", "Kannada", "Kashmiri",
    "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish", "Kurundi", "Laothian", "Latin", "Latvian",
    "Lingala", "Lithuanian", "Macedonian", "Malagasy", "Malay", "Malayalam", "Maltese", "Maori", "Marathi",
    "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya", "Pashto", "Persian",
    "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho",
    "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati",
    "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik",
    "Tamil", "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi",
    "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish",
    "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};

// Not strictly alphabetical by the spelling used here: "DemocraticRepublicOfCongo" stands between
// "Comoros" and "CookIslands", and "IvoryCoast" follows "CostaRica". Sorting the list would give
// countries other numbers, so the order must stay as it is. "Default" holds 0, which makes
// "Afghanistan" 1.
constexpr const char* kCountryNames[] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan",
    "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda",
    "Bhutan", "Bolivia", "BosniaAndHerzegowina", "Botswana", "BouvetIsland", "Brazil",
    "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia",
    "Cameroon", "Canada", "CapeVerde", "CaymanIslands", "CentralAfricanRepublic", "Chad", "Chile", "China",
    "ChristmasIsland", "CocosIslands", "Colombia", "Comoros", "DemocraticRepublicOfCongo",
    "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia", "Cuba", "Cyprus",
    "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt",
    "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands",
    "Fiji", "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia",
    "FrenchSouthernTerritories", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece",
    "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland", "India", "Indonesia", "Iran",
    "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati",
    "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait", "Kyrgyzstan", "Lao", "Latvia", "Lebanon",
    "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau",
    "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands",
    "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco",
    "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "NorfolkIsland", "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau", "PalestinianTerritory",
    "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal",
    "PuertoRico", "Qatar", "Reunion", "Romania", "RussianFederation", "Rwanda", "SaintKittsAndNevis",
    "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino", "SaoTomeAndPrincipe", "SaudiArabia",
    "Senegal", "Seychelles", "SierraLeone", "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia",
    "SouthAfrica", "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena",
    "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden",
    "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau",
    "Tonga", "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu",
    "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState", "Venezuela",
    "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands", "WesternSahara", "Yemen",
    "Yugoslavia", "Zambia", "Zimbabwe",
};

}  // namespace

namespace ZGuiNames {

// The local static is constructed by the first call, and the language guarantees that this happens
// once even when threads call together. It also lets other static initializers call this without
// depending on the order in which source files are initialized.
const ZKeywordTable& StdCursor() {
  static const ZKeywordTable table(kCursorNames);
  return table;
}

// Wraps the styles' array directly instead of a copy of the names, so a font name changed there
// changes here as well and the two cannot drift apart.
const ZKeywordTable& StdFont() {
  static const ZKeywordTable table(kStyleFontNames);
  return table;
}

// kControlTypeFallback is a position in this list, so "window" has to remain at index 2 of
// kStyleTypeNames; reordering the styles' names would silently change what an unknown type
// becomes.
const ZKeywordTable& ControlType() {
  static const ZKeywordTable table(kStyleTypeNames);
  return table;
}

// kLanguageFallback is a plain number beside this table, so the two must be changed together.
const ZKeywordTable& Language() {
  static const ZKeywordTable table(kLanguageNames);
  return table;
}

// The header gives no fallback number for countries, unlike control types and languages, so a
// reader of this table has to choose its own value for an unknown name.
const ZKeywordTable& Country() {
  static const ZKeywordTable table(kCountryNames);
  return table;
}

}  // namespace ZGuiNames
