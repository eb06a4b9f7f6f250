/*
 * Bends the progress of an action along a chosen curve. apply is a pure function from progress to
 * eased progress, and an instance only remembers its curve and feeds its progress through it. wrap
 * is the way in for callers and adds no extra action for a linear curve. The bounce and elastic
 * "in" curves are their "out" curves mirrored, as 1 - f(1 - t).
 */
#include "engine/layout/TimelineEase.h"

#include <cmath>
#include <numbers>

namespace sugar {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

float bounceOut(float t) {
    // Four parabolas that join up: at t = 1 / 2.75 the first reaches 1, and the second starts
    // there at 0.25 + 0.75 = 1.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticOut(float t) {
    // The ends are pinned because the formula alone gives about 1.0005 at t = 1, which would leave
    // the target slightly missed.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float period = 0.3f;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
}

} // namespace

FiniteTimeAction* TimelineEase::wrap(Ease curve, FiniteTimeAction* inner) {
    if (curve == Ease::Linear) return inner;
    return createAutoreleased<TimelineEase>(curve, inner);
}

bool TimelineEase::init(Ease curve, FiniteTimeAction* inner) {
    curve_ = curve;
    return ActionEase::init(inner);
}

float TimelineEase::apply(Ease curve, float t) {
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::EaseIn:
        return t * t;
    case Ease::EaseOut:
        return t * (2 - t);
    case Ease::EaseInOut:
        // The halves meet at t = 0.5, where both give 0.5.
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::BackIn:
        // Runs below zero before it rises: t = 0.5 gives about -0.088. The animated value
        // therefore first moves away from its target.
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::BackOut: {
        float u = t - 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::BackInOut: {
        const float s = kBack * 1.525f;
        float u = t * 2;
        if (u < 1) return u * u * ((s + 1) * u - s) / 2;
        u -= 2;
        return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::SineIn:
        return 1 - std::cos(t * kPi / 2);
    case Ease::SineOut:
        return std::sin(t * kPi / 2);
    case Ease::SineInOut:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::BounceIn:
        return 1 - bounceOut(1 - t);
    case Ease::BounceOut:
        return bounceOut(t);
    case Ease::ElasticIn:
        return 1 - elasticOut(1 - t);
    case Ease::ElasticOut:
        return elasticOut(t);
    }
    // A curve without a case above runs as linear.
    return t;
}

} // namespace sugar
