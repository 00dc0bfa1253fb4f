#pragma once
// The one-time hints. Each step is known by a flag; the record's tutorialState holds the
// flags of the steps already shown, so that each hint appears once.
#include <string>
#include <vector>

#include "progress/TrScriptableObject.h"

class TutorialData : public TrScriptableObject {
public:
    // One bit per step, so that the steps shown fit in one int.
    enum TutorialFlag : int {
        SALTO = 2,  // never shown
        COLISION = 4,
        CHARCO = 8,
        GIRO = 16,
        ESCAPA = 32,
        TRUCOS = 64,
        GRINDEA = 128,
        CUEVAS = 256,  // never shown
        MEJORAS = 512,
        PERSONAJE = 1024,
        LLAVE = 2048,
        COFRES = 4096,
        DESBLOQUEA = 8192,
        CARRO = 16384,
    };

    struct TutorialStep {
        TutorialFlag StepFlag{};
        std::string UpperText;   // string id of the text above the picture; empty for none
        std::string Image;       // image name
        std::string BottomText;  // string id of the text below the picture; empty for none

        template <class V> void fields(V& v) {
            v("StepFlag", StepFlag);
            v("UpperText", UpperText);
            v("Image", Image);
            v("BottomText", BottomText);
        }
    };

    std::vector<TutorialStep> tutorial;

    // The first step of that flag, or nullptr.
    const TutorialStep* find(TutorialFlag flag) const;

    std::string TrPrefix() const override { return "TutorialData"; }
    // Registers every upper text ("TutorialData" + "T" + step index for a new one), then
    // every bottom text ("TutorialData" + "B" + step index).
    void TrUpdate() override;

    template <class V> void fields(V& v) { v("tutorial", tutorial); }

    static constexpr const char* kResource = "ui/tutorial";
    // The tutorial table of the current world's content, read once per world. nullptr (after
    // one log line) when it is missing or unreadable.
    static const TutorialData* Load();
};
