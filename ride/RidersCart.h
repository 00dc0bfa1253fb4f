#pragma once
// What the riders read of the cart they sit in. The cart's controller implements it; the
// riders find it among the components of their cart's object.
class RidersCart {
public:
    virtual ~RidersCart() = default;
    // Playback speed of the riders' idle animations for the cart's current speed.
    virtual float getVelocityCharacteres() const = 0;
};
