#pragma once
// The base of the authored data tables whose texts are translation ids.
#include <string>

class TrScriptableObject {
public:
    virtual ~TrScriptableObject() = default;
    // The table's group name, which is also the prefix of its ids.
    virtual std::string TrPrefix() const = 0;
    // Turns the table's texts into ids and registers them with the translation table.
    virtual void TrUpdate() = 0;
};
