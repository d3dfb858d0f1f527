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

// One translation. Both members point at string literals, which live as long as the program, so
// nothing here is owned or freed. The table is written out in its own order, without sorting or a
// check for repeats: a key entered twice would appear as two elements, and dialoog209, listed
// ahead of dialoog208, also comes first in the output.
struct Entry {
  // Goes into the key attribute exactly as it stands, without passing through Escaped. It
  // therefore has to be free of ampersands, less-than signs and double quotes, which would leave
  // the XML malformed; the table keeps to plain letters and digits.
  const char* key;
  // Letters beyond ASCII are given as hex escapes, such as \xeb for e with diaeresis, because the
  // same letter typed into a source saved as UTF-8 would become two bytes and be read back as two
  // characters. A hex escape swallows every hex digit after it: in kopi\xebren the r ends it, but
  // before a digit or a letter from a to f the literal must be split in two. Ampersands are
  // written plainly, since the text passes through Escaped on its way out. This program does not
  // fill in %1.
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
    // The Warnings of files that could not be saved, copied or used.
    {"dialoog160", "Je voortgangsbestand kon niet worden gelezen:"},
    {"dialoog161", "Het is beschadigd, of het is geen voortgangsbestand."},
    {"dialoog162", "Het is bewaard als:"},
    {"dialoog163", "Het is gebleven waar het was."},
    {"dialoog164", "De puzzel begint opnieuw zoals hij werd geleverd, met de stukjes door elkaar."},
    {"dialoog165", "Het puzzelbestand dat je koos kan zijn afbeelding niet tonen:"},
    {"dialoog166", "Het is gelaten zoals het was."},
    {"dialoog167", "Er wordt een vervangende afbeelding getoond, en er wordt geen voortgang voor bewaard."},
    {"dialoog168", "Het kan niet worden geopend."},
    {"dialoog169", "Het is leeg."},
    {"dialoog170", "Het is geen puzzelbestand, of het is onvolledig."},
    {"dialoog171", "Er staat geen afbeelding in."},
    {"dialoog172", "De afbeelding erin is beschadigd of onvolledig."},
    {"dialoog173", "Dat bestand bestaat niet."},
    {"dialoog174", "Het systeem meldt: %1."},
    {"dialoog175", "Het is geen gewoon bestand."},
    {"dialoog176", "Er staat geen afbeelding voor deze puzzel in."},
    {"dialoog177", "Je instellingenbestand kon niet worden gelezen:"},
    {"dialoog178", "Het is groter dan %1, het meeste dat een instellingenbestand mag bevatten."},
    {"dialoog179", "Het systeem kon het niet lezen."},
    {"dialoog180", "Het spel begint met de standaardinstellingen."},
    {"dialoog181", "Het puzzelbestand dat je opende kon niet worden gebruikt:"},
    {"dialoog182", "Die naam kan niet de naam van een puzzel zijn."},
    {"dialoog183", "Het spel heeft geen gegevensmap om het naartoe te kopi\xebren."},
    {"dialoog184", "Het is groter dan %1, het meeste dat een puzzelbestand mag bevatten."},
    {"dialoog185", "Het is niet geopend, en niet naar de puzzels van het spel gekopieerd."},
    {"dialoog186", "Het kon niet worden gekopieerd naar:"},
    {"dialoog187", "Daar staat al een ander bestand met die naam."},
    {"dialoog188", "Het is niet geopend, en geen van beide bestanden is gewijzigd."},
    {"dialoog189", "Het is niet geopend."},
    {"dialoog190", "Het zou worden opgeslagen in:"},
    {"dialoog191", "Wat eerder was opgeslagen, is bewaard zoals het was."},
    {"dialoog192", "Niet gekopieerde bestanden: %1."},
    {"dialoog193", "Het eerste daarvan:"},
    {"dialoog194", "De puzzel begint opnieuw met de stukjes door elkaar."},
    {"dialoog195", "De puzzel begint opnieuw met elk stukje op zijn plaats."},
    {"dialoog196",
     "Een ander exemplaar van het spel gebruikt de gegevensmap al, dus dit exemplaar kopieert er niets naartoe."},
    {"dialoog197", "Een ander exemplaar van het spel gebruikt de gegevensmap al:"},
    {"dialoog198", "Dit exemplaar slaat je voortgang en je instellingen niet op."},
    {"dialoog199", "Speel verder in het andere exemplaar om je voortgang te bewaren."},
    {"dialoog200", "Er staan geen puzzels in de gegevensmap van het spel:"},
    {"dialoog201", "De puzzels die bij het spel horen zijn niet gevonden, dus er kon niets naartoe worden gekopieerd."},
    {"dialoog202", "Als je het spel opnieuw installeert, komen ze terug."},
    {"dialoog203", "Het spel heeft geen gegevensmap, dus het slaat je voortgang en je instellingen niet op."},
    {"dialoog204", "De reden: %1."},
    {"dialoog205", "Je voortgang kan niet worden opgeslagen in deze map:"},
    {"dialoog206", "Het spel kan zijn gegevensmap niet vergrendelen, want dit is geen gewoon bestand:"},
    {"dialoog207", "Verwijder het en start het spel opnieuw om je voortgang te bewaren."},
    {"dialoog209", "Het spel kan zijn gegevensmap niet vergrendelen, want dit bestand kan niet worden geopend:"},
    {"dialoog208", "Het spel kan zijn gegevensmap niet vergrendelen, dus dit exemplaar kopieert er niets naartoe."},
    {"dialoog210", "Het spel kan zijn gegevensmap niet vergrendelen, want de map neemt geen nieuw bestand aan:"},
    {"dialoog211", "Maak de map beschrijfbaar en start het spel opnieuw om je voortgang te bewaren."},
    {"dialoog230", "Je instellingen konden niet worden opgeslagen."},
    {"dialoog231", "Je instellingen werden nog opgeslagen toen het venster sloot:"},
    {"dialoog232", "Je voortgang werd nog opgeslagen toen het venster sloot:"},
    {"dialoog233", "Het spel stopt zodra het is weggeschreven."},
    {"choosepuzzledialoog1", "Puzzels in pakket"},
    {"choosepuzzledialoog3", "voltooid"},
    {"choosepuzzledialoog4", "Spelen"},
    {"choosepuzzledialoog6", "Downloaden"},
    {"choosepuzzledialoog8", "Dit pakket toont de puzzels die je zelf hebt gemaakt."},
    {"choosepuzzledialoog11", "Verwijderen"},
    // The View, Tools and Help menus.
    {"menu20", "&Beeld"},
    {"menu21", "Inzoomen\t[Ctrl +]"},
    {"menu22", "Uitzoomen\t[Ctrl -]"},
    {"menu23", "Verder weg\t[Page Up]"},
    {"menu24", "Dichterbij\t[Page Down]"},
    {"menu25", "Volledig scherm\t[F11]"},
    {"menu26", "&Percentage voltooid tonen"},
    {"menu27", "&Frameteller tonen"},
    {"menu28", "P&olygoonteller tonen"},
    {"menu29", "&Geluid"},
    {"menu30", "&Extra"},
    {"menu31", "&Losse stukjes tonen\t[+]"},
    {"menu32", "Bol he&rstellen\t[Home]"},
    {"menu33", "&Help"},
    {"menu34", "&Info...\t[F1]"},
    {"menu35", "&Met dank aan..."},
    {"menu36", "&Over..."},
    // Info.
    {"dialoog110", "I n f o"},
    {"dialoog111", "Een stukje slepen:"},
    {"dialoog112", "Linkermuisknop"},
    {"dialoog113", "Een stukje draaien:"},
    {"dialoog114", "Scrollwiel of Ctrl met de linker- of rechtermuisknop (met Shift draait het sneller)"},
    {"dialoog127", "Een stukje draaien met toetsen:"},
    {"dialoog128",
     "Tab geeft het volgende stukje de toetsenbordfocus (Shift+Tab het vorige), dan draaien de "
     "pijltjestoetsen het"},
    {"dialoog115", "De bol draaien:"},
    {"dialoog116", "Slepen met de linkermuisknop of de pijltjestoetsen"},
    {"dialoog117", "In- en uitzoomen:"},
    {"dialoog118", "Ctrl + en Ctrl -"},
    {"dialoog119", "Verder weg en dichterbij:"},
    {"dialoog120", "Page Up en Page Down"},
    {"dialoog121", "Bol terugzetten:"},
    {"dialoog122", "Home of spatiebalk"},
    {"dialoog123", "Losse stukjes tonen:"},
    {"dialoog124", "Deze info tonen:"},
    {"dialoog125", "Volledig scherm:"},
    {"dialoog126", "Een venster sluiten:"},
    // Credits.
    {"dialoog131", "M e t   d a n k   a a n"},
    {"dialoog132", "Deze software gebruikt en bouwt voort op:"},
    {"dialoog133", "het objectgeori\xebnteerde multimediaraamwerk waarin dit spel is geschreven, deel van het spel"},
    {"dialoog134", "een multimediabibliotheek voor vele platforms (GNU LGPL 2.1 of later)"},
    {"dialoog135", "een mixer voor samples en muziek met meerdere kanalen (zlib-licentie)"},
    {"dialoog136", "een open implementatie van OpenGL (MIT-licentie)"},
    {"dialoog137", "een compressiebibliotheek voor algemeen gebruik (zlib-licentie)"},
    {"dialoog138", "een JPEG-codec voor afbeeldingen (IJG-, aangepaste BSD- en zlib-licenties)"},
    {"dialoog139", "de offici\xeble referentiebibliotheek voor PNG (libpng-licentie)"},
    {"dialoog140", "een bibliotheek met functies voor reguliere expressies (BSD-licentie)"},
    {"dialoog141", "een bibliotheek voor het lezen van XML (GNU LGPL 2.1 of later)"},
    {"dialoog142", "de letters, getekend uit DejaVu Sans (Bitstream Vera-licentie)"},
    {"dialoog143", "de kaarten van de aarde overdag en 's nachts (publiek domein)"},
    // About.
    {"dialoog144", "O v e r   R o n d i x"},
    {"dialoog145", "Een legpuzzel op een bol."},
    {"dialoog146", "Vrije software; zie Met dank aan voor de onderdelen waaruit het is opgebouwd."},
    {"dialoog147", "Geschreven op het Lumora-raamwerk."},
    {"dialoog148", "de makers van Rondix"},
    // Congratulations and Restart.
    {"dialoog149", "G e f e l i c i t e e r d !"},
    {"dialoog150", "Gefeliciteerd, je hebt de puzzel voltooid."},
    {"dialoog151", "O p n i e u w   s t a r t e n"},
    {"dialoog152", "Deze wijziging werkt pas nadat het programma opnieuw is gestart."},
};

// XML text of a translation, escaped by the framework's own rule.
std::string Escaped(const char* text) { return Markup(Lustring(text)).c_str(); }

}  // namespace

// Builds the whole document in one string and only then opens the output file, so a run with wrong
// arguments leaves an existing pack untouched. The exit status tells the outcomes apart: 0 after a
// write, 2 for a wrong argument count, and 1 when art::WriteFile gives up, which ends the process
// through art::Fail.
int main(int argc, char** argv) {
  // argc counts the program name too, so 2 means exactly one path. Extra arguments are refused
  // rather than ignored, which also catches a path with a space in it that was not quoted.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.rxl>\n", argv[0]);
    return 2;
  }
  // The declared encoding has to match the bytes of the table: under UTF-8, the lone byte 0xEB
  // followed by a plain letter is no valid sequence, and a parser would reject the file. The
  // declaration must also stay the very first thing in the document, with no space or newline
  // ahead of it.
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  // The caption and the code do not pass through Escaped, so a caption with an ampersand would
  // have to be written here in its escaped form. The element stays open until after the loop.
  xml += "<languagepack caption=\"Nederlands\" code=\"nl\">\n";
  // Writes one line per entry: for dialoog3 that is a tab, a string element with the key dialoog3
  // and the content Ja, and a newline. The text goes in as element content because menu texts such
  // as the one of menu21 hold a tab, which an XML parser would turn into a space inside an
  // attribute. The first literal is wrapped in std::string because two char pointers cannot be
  // joined with a plus.
  for (const Entry& e : kDutch)
    xml += std::string("\t<string key=\"") + e.key + "\">" + Escaped(e.text) + "</string>\n";
  // Closes the root element opened before the loop; the entries have to come before this, since
  // XML allows only one root.
  xml += "</languagepack>\n";
  // The file is opened in binary mode, so line ends stay single newline bytes on Windows as well,
  // and an existing file at that path is replaced. A failure does not come back from this call, so
  // the return below needs no check.
  art::WriteFile(argv[1], xml);
  return 0;
}
