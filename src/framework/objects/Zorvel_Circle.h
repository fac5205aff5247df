#pragma once
#include "Zorvel_GameObject.h"

namespace Engine {
class Circle;
}

namespace Zorvel {

/// A game object drawn as a circle outline of the given radius around its
/// position. Scripts see it as a plain "GameObject".
class Circle : public GameObject {
public:
    /// The form the class registry makes: no outline until Load.
    Circle();
    /// An outline of the radius built in steps of 5 degrees.
    explicit Circle(float radius);
    /// A copy of the source's outline and radius.
    Circle(const Circle& other);
    ~Circle() override;

    Circle* Create() const override;
    /// The GameObject body, then the radius.
    void Save(Core::File* file) override;
    /// Reads what Save wrote and builds a new outline.
    void Load(Core::File* file) override;
    /// "Zorvel::Circle".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Copies the object's opacity and modulation colour into the outline.
    void AfterTick(float dt) override;

    /// Stores the radius and rebuilds the outline (making it when the object
    /// has none yet).
    void ChangeRadius(float radius);
    float Radius() const { return radius_; }
    /// The outline node, or null.
    Engine::Circle* OutlineNode() const;

private:
    void MakeNode();

    Core::ObjectPtr node_;
    float radius_ = 0.0f;
};

} // namespace Zorvel
