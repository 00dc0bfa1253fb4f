#pragma once
// Marks a field of a table as holding a string id, for the authoring tools; the running game
// gives it no meaning. A table declares the marker beside the field it describes:
//
//     std::string name;
//     static constexpr TrTextAttribute nameIsTrText{};
struct TrTextAttribute {};
