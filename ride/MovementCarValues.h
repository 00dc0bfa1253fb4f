#pragma once
// The handling values that each cart of the garage brings with it (content/carts/<cart>.json),
// with the values a cart has when its file leaves them out.
#include <string>
#include <vector>

#include "services/TypeSound.h"

struct MovementCarValues {
    float minSpeedCar = 0;                // added to the cruising speed
    float forceJump = 0;                  // added to the y of the take-off push
    float valueRotationCar = 0;           // added to the spin rate, degrees per second
    float timePowerUp_BulletTime = 0;     // extra seconds of slow motion
    float timePowerUp_Invencivility = 0;  // extra seconds of turbo
    float timePowerUp_Magnetism = 0;      // extra seconds of magnet
    float incrementVelocityPool = 0;      // the mud crawl is minSpeed / (this + 8)
    float timeAcelrationPool = 14;        // each tap in the mud adds minSpeed / this
    float incrementNuts = 0;              // nut multiplier
    float incrementPoses = 1;             // combo points multiplier
    float acelerationTimeCar = 0;         // seconds of the ramp back to full speed after a stall
    float timeTouchTrunk = 1;             // seconds a crash stalls the cart
    float rotateWheels = -0.25f;          // wheel spin factor on the ground
    float rotateWheelsAir = -0.1f;        // wheel spin factor in the air
    bool stickingCarFloor = true;         // pull the cart down onto the ground
    bool rotationAxis = true;             // turn the axles with the cart's facing
    bool rotateWheelsWithColliders = true;
    std::vector<TypeSound> SoundCrashCar{TS_CRASH_1, TS_CRASH_2, TS_CRASH_3, TS_CRASH_4, TS_CRASH_5};
    float distanceFloor = 2;    // ground distance below which a press takes off
    float timePose = 0.1f;      // seconds in which a swipe strikes a pose
    float distancePose = 100;   // pixels a swipe must cover along one axis
    // Names of the cart's engine clips among the game's sounds; empty for none.
    std::string AudioCarritoName;
    std::string AudioCarritoRampaName;
    std::string AudioCarritoTurboName;

    template <class V> void fields(V& v) {
        v("minSpeedCar", minSpeedCar);
        v("forceJump", forceJump);
        v("valueRotationCar", valueRotationCar);
        v("timePowerUp_BulletTime", timePowerUp_BulletTime);
        v("timePowerUp_Invencivility", timePowerUp_Invencivility);
        v("timePowerUp_Magnetism", timePowerUp_Magnetism);
        v("incrementVelocityPool", incrementVelocityPool);
        v("timeAcelrationPool", timeAcelrationPool);
        v("incrementNuts", incrementNuts);
        v("incrementPoses", incrementPoses);
        v("acelerationTimeCar", acelerationTimeCar);
        v("timeTouchTrunk", timeTouchTrunk);
        v("rotateWheels", rotateWheels);
        v("rotateWheelsAir", rotateWheelsAir);
        v("stickingCarFloor", stickingCarFloor);
        v("rotationAxis", rotationAxis);
        v("rotateWheelsWithColliders", rotateWheelsWithColliders);
        v("SoundCrashCar", SoundCrashCar);
        v("distanceFloor", distanceFloor);
        v("timePose", timePose);
        v("distancePose", distancePose);
        v("AudioCarrito", AudioCarritoName);
        v("AudioCarritoRampa", AudioCarritoRampaName);
        v("AudioCarritoTurbo", AudioCarritoTurboName);
    }
};
