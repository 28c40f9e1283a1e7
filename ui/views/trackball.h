// The 3-D view's virtual trackball: pointer points projected onto a sphere,
// rotations kept as quaternions, handed out as 4 x 4 row-major matrices.
// Pure arithmetic (no X); the Magnify window's handlers drive it.
#pragma once

// A quaternion (x, y, z, w), w the scalar part.
struct quaternion {
    double x, y, z, w;
};

struct trackball_record {
    double center[4];        // sphere centre in pointer units; x and y used
    double radius;           // sphere radius in pointer units
    quaternion curr_quat;    // rotation shown now
    quaternion press_quat;   // rotation when the drag began
    quaternion drag_quat;    // rotation of the running drag (press point to current point)
    double curr_point[4];    // pointer now, each axis -0.5..0.5 across the drawing area
    double press_point[4];   // pointer at the press
    double from_vec[4];      // press point on the sphere
    double to_vec[4];        // current point on the sphere
    double curr_matrix[16];  // rotation matrix now, row-major
    double press_matrix[16]; // rotation matrix at the press
    int dragging;            // 1 between begin_trackball_drag and end_trackball_drag
};

quaternion quat_multiply(const quaternion& a, const quaternion& b);
quaternion quat_conjugate(const quaternion& q);
// Rotation matrix of q (row-major); without OpenGL the y component is negated
// first (the X mesh's handedness). A zero quaternion gives the identity.
void quat_to_matrix(const quaternion& q, double m[16]);

void begin_trackball_drag(trackball_record& tb);
void update_trackball(trackball_record& tb);
// Folds the drag into the press rotation, renormalised so that many drags
// cannot shrink it out of the range of doubles (the matrices do not change).
void end_trackball_drag(trackball_record& tb);
void get_trackball_matrix(const trackball_record& tb, double m[16]);
