#pragma once
// The authored data tables whose text fields hold string ids. Their texts are turned into
// ids and registered in the translation table by an authoring step (TrUpdate); the game
// itself only reads the ids.
#include <string>

class TrScriptableObject {
public:
    // The table's group in the translation table, which is also the prefix of its ids.
    virtual std::string TrPrefix() const = 0;
    // Registers the table's texts (see TrRegistry) and replaces them by their ids.
    virtual void TrUpdate() = 0;

    virtual ~TrScriptableObject() = default;
};
