#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"
#include "Physics2D_RigidBody.h"
#include "Physics2D_StepContext.h"

namespace Math { class Matrix3x3; }

#include <cstdint>

namespace Physics2D {

struct ConstraintRowLink;

/// Where a constraint writes its rows for one solve: its first row in the
/// solver's arrays (Jacobian rows 6 floats apart).
struct ConstraintRows {
    float* jacobian = nullptr;
    float* rhs = nullptr;
    float* cfm = nullptr;
    float* lo = nullptr;
    float* hi = nullptr;
    ConstraintRowLink* links = nullptr;
};

/// Zeroes count rows from rows' first and leaves them uncoupled.
void ClearConstraintRows(const ConstraintRows& rows, uint32_t count);

/// A velocity constraint between two rigid bodies. Each step the engine
/// asks an active joint for its row count, points it at its rows and lets
/// it fill them; the solver then finds the row multipliers.
class Joint : public Core::Object {
public:
    /// Kind codes.
    enum Kind : uint32_t {
        Unset = 0,
        Nail = 1,
        Hinge = 2,
        Spring = 3,
        Slider = 4,
        Fixed = 5,
        AngularMotor = 6,
        ContactKind = 7,
    };

    /// A joint of no kind: no rows, no bodies, active.
    Joint() = default;
    ~Joint() override;

    /// Called once after the engine binds the bodies (and again when it
    /// binds one anew or carries a contact over).
    virtual void Prepare(const StepContext&) {}
    /// Sets the rows this joint contributes this step.
    virtual void UpdateRowCount() { RowCount = BaseRowCount; }
    /// Writes this step's rows where SetRows pointed. The rows hold what
    /// an earlier solve left there unless FillsWholeRows: ClearRows first.
    virtual void FillRows(const StepContext& step) = 0;
    /// True when FillRows writes every entry of its rows (Jacobian, rhs,
    /// cfm, bounds and coupling), so they need no clearing before it.
    bool FillsWholeRows() const { return fillsWholeRows_; }
    /// Zeroes the RowCount rows SetRows pointed at and leaves them
    /// uncoupled.
    void ClearRows() const;

    /// Points the joint at its first row for the coming fill.
    void SetRows(const ConstraintRows& rows) { rows_ = rows; }
    void SetActive(bool active) { Active = active; }
    bool IsActive() const { return Active; }
    RigidBody* GetBody1() const { return Body1.GetAs<RigidBody>(); }
    RigidBody* GetBody2() const { return Body2.GetAs<RigidBody>(); }
    void SetBody1(RigidBody* body);
    void SetBody2(RigidBody* body);

    /// Type, row counts, active, error reduction, the process-wide
    /// position-correction flag, from-collision and both bodies.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; the saved position-correction flag becomes the
    /// process-wide one. A kind or row count that does not fit the class
    /// read leaves a joint of no kind, which contributes no rows.
    void Load(Core::File* file) override;

    uint32_t Type = Unset;
    uint32_t BaseRowCount = 0;
    uint32_t RowCount = 0;
    bool Active = true;
    /// Fraction of the position error corrected per step, 0 to 1.
    float ErrorReduction = 0.0f;
    /// Set on a contact built from a collision contact.
    bool FromCollision = false;
    Core::ObjectPtr Body1;
    Core::ObjectPtr Body2;

protected:
    /// A joint of no kind whose FillRows writes every entry of its rows
    /// when fillsWholeRows is true.
    explicit Joint(bool fillsWholeRows) : fillsWholeRows_(fillsWholeRows) {}
    /// True when the kind and row count fit this class.
    virtual bool HasValidKind() const = 0;
    /// The 2D cross product a.x b.y - a.y b.x.
    static float Cross(const Math::Vector2D& a, const Math::Vector2D& b) { return a.x * b.y - a.y * b.x; }
    /// The direction turned by the matrix's linear part.
    static Math::Vector2D Rotate(const Math::Matrix3x3& matrix, const Math::Vector2D& direction);
    /// Rows 0 to count - 1: no softness, and the multiplier bounded only by
    /// minus and plus the step's infinity.
    void SetUnboundedRows(uint32_t count, const StepContext& step) const;
    /// True when both bodies are bound (rows are only filled then).
    bool HasBodies() const { return Body1 && Body2; }
    /// Writes row k's Jacobian: body 1 linear (x, y) and angular, body 2
    /// linear and angular.
    void SetJacobian(uint32_t k, float x1, float y1, float angular1, float x2, float y2, float angular2) const
    {
        float* row = rows_.jacobian + k * 6;
        row[0] = x1;
        row[1] = y1;
        row[2] = angular1;
        row[3] = x2;
        row[4] = y2;
        row[5] = angular2;
    }

    ConstraintRows rows_;

private:
    bool fillsWholeRows_ = false;
};

} // namespace Physics2D
