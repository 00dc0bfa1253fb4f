#pragma once
// Which play events reach which catalogue achievement. The ride tells this service what
// happened (a take-off, a pose, a landing, the distance so far, a smashed obstacle, a photo,
// a rider bought) and the service reports the reaches to AchievementManager. The sequences
// of jumps it follows belong to one run: they start again each time the play scene loads.
//
// What counts:
//   riders      GET_WADO, GET_TULI when bought; GET_WADO_TULI once both are owned
//   landings    (good ones) TURN_180 / TURN_360 (and TURN_360_X10) / TURN_540 for at least a
//               half, one, one and a half turns; RUN_BACKWARDS facing backwards;
//               JUMP_BACKWARD_POSE a backward jump with a pose; JUMP_DISTANCE a jump of
//               kLongJumpMetres or more; DOBLE_JUMP a take-off within kDoubleJumpSeconds
//               of a good landing
//   poses       STRIKE_POSE any, STRIKE_POSE_BACKWARD in a backward jump,
//               ALLPOSES_ALLPLAYERS all four with Kipu, Wado and Tuli aboard in one run
//   take-offs   JUMP_BACKWARD riding backwards
//   sequences   of good landings in a row (a bad one breaks them):
//               JUMP_TURN_DOBLEJUMPBACKWARD a half turn, then two backward jumps;
//               JUMP_POSEX4_TURN180_JUMPBACKWARD_POSEBACKWARD four posed jumps, a half turn,
//               a posed backward jump; JUMPBACKWARD_POSEBACKWARDX4_TURN180_JUMP_POSE the same
//               starting backwards
//   distance    DISTANCE_500, DISTANCE_1000 in one run; DISTANCE_BACKWARD_500 ridden
//               backwards and DISTANCE_WADOTULI_1000 with both riders aboard, in one run
//   obstacles   INVENCIBLE_OBSTACLES (and the X10, X100 entries) for each one smashed
//   photos      TAKE_PHOTO, TAKE_PHOTOX10 for each photo
#include <initializer_list>
#include <vector>

class PlayAchievements {
public:
    static constexpr float kLongJumpMetres = 40;
    static constexpr float kDoubleJumpSeconds = 1;

    static constexpr const char* kPlayScene = "PlayScene";

    // The current world's; its runs start with each load of the play scene.
    static PlayAchievements& of();

    // A new run: the sequences and the run's distances start again.
    void startRun();

    void takeOff(bool backward, float metres, float time);
    void pose(bool backward, bool allRidersAboard, int pose);
    // `degrees`: how far the cart turned in the air.
    void landed(bool good, bool facingBack, float degrees, float metres, float time);
    // The run's distance so far, every frame.
    void travelled(float metres, bool backward, bool bothRidersAboard);
    void obstacleSmashed();
    void photoTaken();
    void ridersOwned(bool wadoBought, bool tuliBought, bool wadoOwned, bool tuliOwned);

    // Half turns of a landing, as the combo names them: 0 (none), 1, 2, 3, 4.
    static int halfTurnsOf(float degrees);

private:
    struct Jump {
        bool backward = false;
        bool posed = false;
        int halfTurns = 0;
    };
    bool endsWith(std::initializer_list<Jump> pattern) const;  // in place: asked at every good landing

    struct Run {
        bool inAir = false;
        Jump current;
        float takeOffMetres = 0;
        float lastGoodLanding = -1e9f;
        std::vector<Jump> landed;   // good landings in a row
        int posesWithEveryone = 0;  // bit per pose
        float lastMetres = -1;
        float backwardMetres = 0;
        float everyoneMetres = 0;
    };
    Run run_;
    bool listening_ = false;
};
