// makelanguage: writes the Dutch language pack "nl.rxl" (XML, ISO 8859-1):
// a `languagepack` element with its caption and code, holding one `string`
// element per user-interface key of the game.
//
//   makelanguage <out.rxl>
#include <cstdio>
#include <string>

#include "art.h"
#include "foundation/text_conversions.h"

namespace {

struct Entry {
  const char* key;
  const char* text;  // ISO 8859-1
};

// Every key the game looks up, with its translation. Dialog titles are
// letter-spaced like the English ones.
const Entry kDutch[] = {
    {"menu1", "&Puzzel"},
    {"menu2", "&Kiezen..."},
    {"menu3", "&Schudden"},
    {"menu8", "&Afsluiten"},
    {"dialoog3", "Ja"},
    {"dialoog4", "Nee"},
    {"dialoog20", "Ok"},
    {"dialoog30", "versie:"},
    {"dialoog31", "Met dank aan:"},
    {"dialoog32", "Concept & ontwerp:"},
    {"dialoog33", "Programmering:"},
    {"dialoog34", "Interface- & logo-ontwerp:"},
    {"dialoog35", "Geluidseffecten:"},
    {"dialoog40", "W a a r s c h u w i n g"},
    {"dialoog41", "Hiermee gaat je voortgang verloren."},
    {"dialoog42", "Weet je zeker dat je wilt schudden?"},
    {"dialoog61", "stukjes"},
    {"dialoog73", "K i e s   P u z z e l"},
    {"dialoog74", "Puzzelpakketten:"},
    {"dialoog75", "Mijn puzzels"},
    {"dialoog79", "Gekozen pakket:"},
    {"dialoog80", "Sluiten"},
    {"dialoog90", "% voltooid"},
    {"dialoog91", "L a d e n"},
    {"dialoog92", "Puzzel wordt geladen..."},
    {"dialoog100", "Je voortgang kon niet worden opgeslagen."},
    {"dialoog101", "Niet alle bestanden van het spel konden naar de gegevensmap worden gekopieerd."},
    {"dialoog102", "Controleer of de gegevensmap beschrijfbaar is en of er ruimte vrij is."},
    {"choosepuzzledialoog1", "Puzzels in pakket"},
    {"choosepuzzledialoog3", "voltooid"},
    {"choosepuzzledialoog4", "Spelen"},
    {"choosepuzzledialoog6", "Downloaden"},
    {"choosepuzzledialoog8", "Dit pakket toont de puzzels die je zelf hebt gemaakt."},
    {"choosepuzzledialoog11", "Verwijderen"},
};

// XML text of a translation, escaped by the framework's own rule.
std::string Escaped(const char* text) { return Markup(Lustring(text)).c_str(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.rxl>\n", argv[0]);
    return 2;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  xml += "<languagepack caption=\"Nederlands\" code=\"nl\">\n";
  for (const Entry& e : kDutch)
    xml += std::string("\t<string key=\"") + e.key + "\">" + Escaped(e.text) + "</string>\n";
  xml += "</languagepack>\n";
  art::WriteFile(argv[1], xml);
  return 0;
}
