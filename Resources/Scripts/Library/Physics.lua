-- Physics: names for the rigid bodies' integrator kinds (the second argument
-- of AddPhysicalProperties) and small helpers over vector tables.

Integrator = {Euler = 0, Heun = 1, RungeKutta4 = 2, None = 3}

-- The momentum of a body of mass m moving with the vector v.
function Momentum(m, v)
    return CreateVector(m * v.X, m * v.Y)
end

-- The kinetic energy of a body of mass m moving with the vector v.
function KineticEnergy(m, v)
    return 0.5 * m * (v.X * v.X + v.Y * v.Y)
end
