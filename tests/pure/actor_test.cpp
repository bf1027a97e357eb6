// The transform component, scene-node propagation and the actor record.
#include "tarnveld/actor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "scene_matchers.hpp"

using namespace tarnveld;
using scenetest::matches;
using scenetest::rows;

namespace {

// With w first, as the tables below bear out, this quaternion is no turn at all; a new SceneNode
// starts at {0, 0, 0, 1} instead, so cases wanting an unturned node pass this explicitly.
const quat identity{1, 0, 0, 0};

// Sends the local origin through the model matrix; w = 1 lets the translation count.
vec4 modelTimesOrigin(const SceneNode& node) { return node.model() * vec4{0, 0, 0, 1}; }

// Counts the runs of its change hook.
struct CountingNode : SceneNode {
    int runs = 0;
    // Calling the base after counting keeps the node's normal update, so children still receive
    // its model as the propagation tests check.
    void updateTransform() override {
        ++runs;
        SceneNode::updateTransform();
    }
};

}  // namespace

// Each case orients a fresh node from dir and up and checks the stored quaternion and the axes it
// yields; forward comes out along minus dir, so dir {3, 0, 4} of length 5 gives forward {-0.6, 0,
// -0.8}.
TEST(Transform, SetOrientationTable) {
    struct Case {
        vec3 dir, up;
        quat orientation;
        vec3 forward, upAfter;
    };
    // Forward and up scale with the squared length of the quaternion: {0, 0.5, 0, 0} has squared
    // length 0.25, so forward is {0, 0, 0.25} rather than a unit vector.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0.707107f, 0, 0.707107f, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{3, 0, 4}, {0, 1, 0}, {0.948683f, 0, 0.316228f, 0}, {-0.6f, 0, -0.8f}, {0, 1, 0}},
        // A zero dir and an up along dir leave the quaternion off unit length.
        {{0, 0, 0}, {0, 1, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.25f}, {0, -0.25f, 0}},
        {{0, 1, 0}, {0, 1, 0}, {-0.5f, 0.5f, 0, 0}, {0, -0.5f, 0}, {0, 0, -0.5f}},
        // The fourth case, where z is the largest component: the half-turn about
        // z, and a turn whose four components all differ.
        {{0, 0, 1}, {0, -1, 0}, {0, 0, 0, 1}, {0, 0, -1}, {0, -1, 0}},
        {{-1, -1, 1},
         {0, 0, -1},
         {0.339851f, -0.175920f, -0.424708f, 0.820473f},
         {0.577350f, 0.577350f, -0.577350f},
         {-0.408248f, -0.408248f, -0.816497f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << ", up " << c.up);
        SceneNode node;
        node.setOrientation(c.dir, c.up);
        EXPECT_TRUE(matches(node.orientation(), c.orientation));
        EXPECT_TRUE(matches(node.forward(), c.forward));
        EXPECT_TRUE(matches(node.up(), c.upAfter));
    }
}

// A NaN in either dir or up is not rejected: it reaches all four quaternion components and the
// forward axis.
TEST(Transform, SetOrientationPassesANaNOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [dir, up] : {std::pair<vec3, vec3>{{nan, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {0, nan, 0}}}) {
        SceneNode node;
        node.setOrientation(dir, up);
        const quat q = node.orientation();
        EXPECT_TRUE(std::isnan(q.w) && std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z)) << q;
        EXPECT_TRUE(std::isnan(node.forward().z)) << node.forward();
    }
}

// The default {0, 0, 0, 1} is a half-turn about z: the model negates x and y, forward stays {0, 0,
// -1} since z is untouched, and up flips to {0, -1, 0}.
TEST(Transform, NewNodeIsTurnedHalfAboutZ) {
    const SceneNode node;
    EXPECT_EQ(node.position(), (vec3{0, 0, 0}));
    EXPECT_EQ(node.scale(), (vec3{1, 1, 1}));
    EXPECT_EQ(node.orientation(), (quat{0, 0, 0, 1}));
    EXPECT_EQ(node.parentTransform(), mat4{});
    EXPECT_EQ(node.mesh, nullptr);
    EXPECT_TRUE(node.children.empty());
    EXPECT_TRUE(matches(node.model(), rows({-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1})));
    EXPECT_TRUE(matches(node.forward(), {0, 0, -1}));
    EXPECT_TRUE(matches(node.up(), {0, -1, 0}));
}

// worldPosition is checked apart from model × origin because the two differ: the first case sends
// the origin to {1, 2, 3, 1} yet reports {0, 0, 6}.
TEST(Transform, ModelAndWorldPosition) {
    struct Case {
        const char* name;
        vec3 position, scale;
        quat orientation;
        mat4 parent;
        vec4 origin;  // model × (0, 0, 0, 1)
        vec3 worldPosition;
    };
    // The orders show in the numbers: position z 2 under scale 3 lands at 6, so scale acts after
    // translation, and a parent shift of 10 under scale 2 lands at 20, so the parent matrix acts
    // before the scale.
    const Case cases[] = {
        {"default orientation moved", {1, 2, 3}, {1, 1, 1}, {0, 0, 0, 1}, {}, {1, 2, 3, 1}, {0, 0, 6}},
        {"scale scales the translation", {0, 0, 2}, {3, 3, 3}, identity, {}, {0, 0, 6, 1}, {0, 0, 12}},
        {"parent acts first", {0, 0, 0}, {2, 2, 2}, identity, translation({10, 0, 0}), {20, 0, 0, 1}, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode node;
        node.position(c.position);
        node.scale(c.scale);
        node.orientation(c.orientation);
        node.parentTransform(c.parent);
        EXPECT_TRUE(matches(modelTimesOrigin(node), c.origin));
        EXPECT_TRUE(matches(node.worldPosition(), c.worldPosition));
    }

    SceneNode moved;
    moved.position({1, 2, 3});
    // The translation column stays {1, 2, 3} while the upper block keeps the half-turn, so the
    // turn does not move the position.
    EXPECT_TRUE(matches(moved.model(), rows({-1, 0, 0, 1}, {0, -1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1})));
}

// The quaternion {2, 0, 0, 0} is kept as written; model still comes out as the identity, but
// forward is scaled by the squared length 4.
TEST(Transform, OrientationIsStoredUnnormalised) {
    SceneNode node;
    node.orientation({2, 0, 0, 0});
    EXPECT_EQ(node.orientation(), (quat{2, 0, 0, 0}));
    EXPECT_EQ(node.model(), mat4{});
    EXPECT_TRUE(matches(node.forward(), {0, 0, -4}));
}

// addChild appends in call order and hands the child the parent's model at once; later writes to
// the parent refresh every child.
TEST(SceneNode, AddChildHandsDownTheModel) {
    const auto parent = std::make_shared<SceneNode>();
    parent->position({1, 2, 3});
    parent->scale({2, 2, 2});
    const auto first = std::make_shared<SceneNode>();
    const auto child = std::make_shared<SceneNode>();
    parent->addChild(first);
    parent->addChild(child);
    ASSERT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(parent->children.back(), child);
    EXPECT_EQ(child->parentTransform(), parent->model());

    parent->position({-4, 0, 1});
    EXPECT_EQ(first->parentTransform(), parent->model());
    EXPECT_EQ(child->parentTransform(), parent->model());
    child->position({0, 1, 0});
    EXPECT_TRUE(matches(child->model(), translation({0, 1, 0}) * rotation({0, 0, 0, 1}) * parent->model()));
}

// A write to p of the chain p → c → g runs p's hook once, c's twice and g's four
// times; every operation that writes counts, also a write of the current value.
TEST(SceneNode, PropagationDoublesPerLevel) {
    // Each kind of write is tried, among them rewriting the current position, to show that no
    // write is skipped as unchanged.
    const std::function<void(SceneNode&)> writes[] = {
        [](SceneNode& n) { n.position({1, 2, 3}); },
        [](SceneNode& n) { n.position(n.position()); },
        [](SceneNode& n) { n.scale({2, 3, 4}); },
        [](SceneNode& n) { n.orientation({1, 0, 0, 0}); },
        [](SceneNode& n) { n.parentTransform(translation({5, 0, 0})); },
        [](SceneNode& n) { n.setOrientation({1, 0, 0}, {0, 1, 0}); },
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE(testing::Message() << "write " << i);
        const auto p = std::make_shared<CountingNode>();
        const auto c = std::make_shared<CountingNode>();
        const auto g = std::make_shared<CountingNode>();
        c->position({0, 0, 1});
        p->addChild(c);
        c->addChild(g);
        // Building the chain already ran the hooks, so counts restart before the write under test.
        p->runs = c->runs = g->runs = 0;

        writes[i](*p);
        EXPECT_EQ(p->runs, 1);
        EXPECT_EQ(c->runs, 2);
        EXPECT_EQ(g->runs, 4);
        EXPECT_EQ(c->parentTransform(), p->model());
        EXPECT_EQ(g->parentTransform(), c->model());
    }
}

// addChild brings the new child's subtree up to date twice, also a subtree built
// before it was added, as the planet builds the moons' group.
TEST(SceneNode, AddChildOfAFilledNode) {
    const auto root = std::make_shared<CountingNode>();
    const auto group = std::make_shared<CountingNode>();
    const auto moon = std::make_shared<CountingNode>();
    root->position({3, 0, 0});
    group->addChild(moon);
    EXPECT_EQ(moon->runs, 2);
    // group is not reset: adding a child does not run the parent's own hook, as root's 0 below
    // also shows, so group is still at 0.
    root->runs = moon->runs = 0;

    root->addChild(group);
    EXPECT_EQ(root->runs, 0);
    EXPECT_EQ(group->runs, 2);
    EXPECT_EQ(moon->runs, 4);
    EXPECT_EQ(moon->parentTransform(), group->model());
    EXPECT_TRUE(matches(moon->worldPosition(), {3, 0, 0}));
}

TEST(Actor, IsAPlainValue) {
    // An Actor takes its mesh pointer at construction and accepts null; its model is scaling ×
    // translation × rotation, as on a SceneNode.
    Actor actor(nullptr);
    EXPECT_EQ(actor.orientation(), (quat{0, 0, 0, 1}));
    actor.position({1, 2, 3});
    actor.scale({2, 2, 2});
    EXPECT_TRUE(matches(actor.model(), scaling({2, 2, 2}) * translation({1, 2, 3}) * rotation({0, 0, 0, 1})));
    EXPECT_TRUE(matches(actor.worldPosition(), {0, 0, 12}));

    // A copy has its own transform, so moving it leaves the original at {1, 2, 3}, while the mesh
    // pointer is shared.
    Actor copy = actor;
    copy.position({0, 0, 0});
    EXPECT_EQ(actor.position(), (vec3{1, 2, 3}));
    EXPECT_EQ(copy.mesh, actor.mesh);
}
