#pragma once
// The live terrain pieces, in the order they were added (left to right along the run,
// each corner just before the piece it leads into).
#include <memory>
#include <vector>

#include "ride/TerrainPiece.h"

class TerrainPool {
public:
    std::vector<std::unique_ptr<TerrainPiece>> TerrainPieces;

    TerrainPiece& Add(std::unique_ptr<TerrainPiece> piece) {
        TerrainPieces.push_back(std::move(piece));
        return *TerrainPieces.back();
    }
    TerrainPiece* Last() const { return TerrainPieces.empty() ? nullptr : TerrainPieces.back().get(); }
    bool Empty() const { return TerrainPieces.empty(); }
    std::size_t Count() const { return TerrainPieces.size(); }
};
