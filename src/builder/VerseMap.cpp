#include "builder/VerseMap.h"

#include "core/Cp1252.h"

namespace {

// The Reina-Valera 1909 export carries Spanish verse numbers on KJV keys in the chapters
// below. Each entry was found by reading the Spanish against the KJV: where the Spanish
// counts a verse the KJV puts at the end of the previous chapter, the whole chapter is
// one place off, and the export glues the chapter's surplus verse onto its last key.
// clang-format off
const VerseMap kReinaValera1909 = {
    "RV1909",
    {
        {"Numbers", 13, 1, 1, 12, 16},    // "Y DESPUÉS movió el pueblo de Haseroth"
        {"Numbers", 13, 2, 33, 13, 1},
        {"Numbers", 30, 1, 1, 29, 40},    // "Y MOISÉS dijo á los hijos de Israel"
        {"Numbers", 30, 2, 16, 30, 1},
        {"Judges", 14, 19, 20, 14, 18},   // the Spanish 14:18-19 is the KJV 14:18
        {"I Samuel", 24, 1, 1, 23, 29},   // "ENTONCES David subió de allí"
        {"I Samuel", 24, 2, 22, 24, 1},
        {"I Kings", 22, 44, 53, 22, 43},  // the Spanish 22:43-44 is the KJV 22:43
        {"I Chronicles", 1, 31, 31, 1, 32}, // the Spanish 1:31-32 is the KJV 1:32
        {"I Chronicles", 21, 16, 30, 21, 15}, // the Spanish 21:15-16 is the KJV 21:15
        {"II Chronicles", 33, 11, 24, 33, 12},
        {"Job", 39, 1, 3, 38, 39},        // "¿CAZARÁS tú la presa para el león?"
        {"Job", 39, 4, 30, 39, 1},
        {"Job", 40, 1, 19, 40, 6},        // "ENTONCES respondió Jehová á Job desde la oscuridad"
        {"Hosea", 12, 1, 1, 11, 12},      // "CERCÓME Ephraim con mentira"
        {"Hosea", 12, 2, 14, 12, 1},
        {"Jonah", 2, 1, 1, 1, 17},        // "MAS Jehová había prevenido un gran pez"
        {"Jonah", 2, 2, 10, 2, 1},
        {"II Corinthians", 13, 13, 13, 13, 14},
    },
    {
        {"Numbers", 13, 33, {"También vimos allí gigantes"}},
        {"Numbers", 30, 16, {"Estas son las ordenanzas"}},
        {"Judges", 14, 20, {"Y la mujer de Samsón"}},
        {"I Samuel", 24, 22, {"Entonces David juró"}},
        {"II Samuel", 20, 25, {"é Ira Jaireo"}},
        {"I Kings", 22, 53, {"Porque sirvió á Baal"}},
        {"I Chronicles", 1, 30, {"Jetur, Naphis"}},
        {"I Chronicles", 21, 30, {"Mas David no pudo"}},
        {"II Chronicles", 33, 10, {"por lo cual Jehová trajo"}},
        {"Job", 35, 15, {"por eso Job abrió"}},
        // The Spanish 39:30-38 is the KJV 39:27-30 and 40:1-5.
        {"Job", 39, 30, {"Ella habita", "Desde allí acecha", "Sus pollos chupan", "A más de eso respondió",
                         "¿Es sabiduría", "Y respondió Job", "He aquí que yo soy vil", "Una vez hablé"}},
        {"Hosea", 12, 14, {"Enojado ha Ephraim"}},
        {"Jonah", 2, 10, {"Y mandó Jehová al pez"}},
        {"Acts", 19, 40, {"Y habiendo dicho esto"}},
        {"II Corinthians", 13, 12, {"Todos los santos"}},
    },
};
// clang-format on

const VerseMap* const kMaps[] = {&kReinaValera1909};

} // namespace

const VerseMap* FindVerseMap(std::string_view name) {
    for (const VerseMap* map : kMaps)
        if (cp1252::CompareText(map->name, name) == 0) return map;
    return nullptr;
}

std::vector<std::string> VerseMapNames() {
    std::vector<std::string> names;
    for (const VerseMap* map : kMaps)
        names.emplace_back(map->name);
    return names;
}
