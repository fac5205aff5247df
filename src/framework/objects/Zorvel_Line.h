#pragma once
#include "Math_Vector2D.h"
#include "Zorvel_GameObject.h"

namespace Engine {
class Lines;
}

namespace Zorvel {

/// A game object drawn as one straight segment in its own space. Scripts
/// see it as a plain "GameObject".
class Line : public GameObject {
public:
    /// The form the class registry makes: no segment until Load.
    Line();
    /// A white segment from start to end (z 0).
    Line(const Math::Vector2D& start, const Math::Vector2D& end);
    /// A copy of the source's segment.
    Line(const Line& other);
    ~Line() override;

    Line* Create() const override;
    /// The GameObject body, then the start and the end point.
    void Save(Core::File* file) override;
    /// Reads what Save wrote and builds a new segment.
    void Load(Core::File* file) override;
    /// "Zorvel::Line".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// Copies the object's opacity and modulation colour into the segment.
    void AfterTick(float dt) override;

    /// Move one end of the segment (making the segment, from and to the
    /// origin, when the object has none yet).
    void ChangeStart(const Math::Vector2D& point);
    void ChangeEnd(const Math::Vector2D& point);
    /// The ends of the segment; (0, 0) while there is none.
    Math::Vector2D Start() const;
    Math::Vector2D End() const;
    /// The segment's node, or null.
    Engine::Lines* LineNode() const;

private:
    void MakeNode(const Math::Vector2D& start, const Math::Vector2D& end);

    Core::ObjectPtr node_;
};

} // namespace Zorvel
