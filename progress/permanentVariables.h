#pragma once
// The few values that outlive a scene but not the process: the last run's distance and nuts,
// the chosen cart, the band a continued run restarts in, and the game mode.
#include "engine/scene/Behaviour.h"
#include "progress/TypeRestartLevel.h"

class permanentVariables : public engine::Behaviour {
public:
    int m_Distance = 0;
    int m_Nuts = 0;
    int m_CarType = 0;  // CarType + 1: 0 is the starting cart; taken from the save record at start
    TypeRestartLevel m_RestartLevel = TRL_LESS10000;
    int m_gameMode = 0;
    bool m_IsGamePlayScreen = false;

    // The one instance, on an object of its own kept across scene loads.
    static permanentVariables* GetInstance();

    void start() override;

    int getDistance() const { return m_Distance; }
    void setDistance(int metres) { m_Distance = metres; }
    int getNuts() const { return m_Nuts; }
    void setNuts(int nuts) { m_Nuts = nuts; }
    int getChooseCar() const { return m_CarType; }
    void setChooseCar(int carPlusOne) { m_CarType = carPlusOne; }
    int getGameMode() const { return m_gameMode; }
    void setGameMode(int mode) { m_gameMode = mode; }
    bool isCurrentScreenGameplay() const { return m_IsGamePlayScreen; }
    void setCurrentScreenGameplay(bool on) { m_IsGamePlayScreen = on; }

    // The run's payout: nuts plus one per 50 whole metres.
    int total() const { return m_Nuts + m_Distance / 50; }
    TypeRestartLevel getRestartLevel() const { return m_RestartLevel; }

    // Before every run.
    void resetVariables();
    // When a run is continued: long runs restart further along the bands.
    void restartLevel();
};
