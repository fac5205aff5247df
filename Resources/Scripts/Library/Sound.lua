-- Sound: names for a Sound object's position mode (its second constructor
-- argument).

SoundPosition = {
    -- Relative to the listener, never placed: music and interface sounds.
    Listener = 0,
    -- At the object's position, at the depth of the listening camera's layer.
    ListenerLayer = 1,
    -- At the object's position, at the depth of its own layer.
    OwnLayer = 2,
}
