// bombflagodds.cpp -- bomb, flag and other odds of unknown unmoved pieces. The prior tables hold, for
// each rank, how often players put a piece of that rank on each square of their setup; the odds of a
// square combine them with how well the square is shut in and with the counts of Bombs still unknown.
#include "bombflagodds.h"

#include <cstring>

#include "global.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "knowledgecontext.h"
#include "predicates.h"

// Prior weight tables [rank 1..12][setup row 1..4][column 1..10], relative weights (no unit). The Flag
// and Bomb rows are the observed ones; the mobile ranks are spread over the columns with the observed
// row totals.
// Weights of squares with a flag enclosure category.
const double PriorWeightsEnclosed[13][5][11] = {
    {},  // rank 0 unused
    {{},  // rank 1
     {0, 0.017, 0.018, 0.018, 0.018, 0.018, 0.018, 0.018, 0.017, 0.019, 0.020},
     {0, 0.164, 0.167, 0.160, 0.160, 0.167, 0.164, 0.154, 0.173, 0.173, 0.155},
     {0, 0.470, 0.452, 0.452, 0.470, 0.461, 0.433, 0.488, 0.488, 0.433, 0.462},
     {0, 0.349, 0.349, 0.363, 0.356, 0.334, 0.377, 0.377, 0.334, 0.356, 0.364}},
    {{},  // rank 2
     {0, 0.017, 0.017, 0.016, 0.016, 0.017, 0.017, 0.016, 0.018, 0.018, 0.017},
     {0, 0.124, 0.119, 0.119, 0.124, 0.122, 0.114, 0.129, 0.129, 0.114, 0.122},
     {0, 0.516, 0.516, 0.537, 0.526, 0.495, 0.558, 0.558, 0.495, 0.526, 0.538},
     {0, 0.327, 0.340, 0.333, 0.313, 0.353, 0.353, 0.313, 0.333, 0.340, 0.328}},
    {{},  // rank 3
     {0, 0.060, 0.058, 0.058, 0.060, 0.059, 0.055, 0.063, 0.063, 0.055, 0.060},
     {0, 0.344, 0.344, 0.358, 0.351, 0.330, 0.372, 0.372, 0.330, 0.351, 0.359},
     {0, 0.389, 0.404, 0.397, 0.373, 0.420, 0.420, 0.373, 0.397, 0.404, 0.390},
     {0, 0.195, 0.191, 0.180, 0.203, 0.203, 0.180, 0.191, 0.195, 0.187, 0.188}},
    {{},  // rank 4
     {0, 0.144, 0.144, 0.149, 0.147, 0.138, 0.155, 0.155, 0.138, 0.147, 0.150},
     {0, 0.313, 0.326, 0.319, 0.300, 0.338, 0.338, 0.300, 0.319, 0.326, 0.314},
     {0, 0.287, 0.281, 0.264, 0.298, 0.298, 0.264, 0.281, 0.287, 0.276, 0.277},
     {0, 0.251, 0.236, 0.266, 0.266, 0.236, 0.251, 0.256, 0.246, 0.246, 0.257}},
    {{},  // rank 5
     {0, 0.156, 0.163, 0.160, 0.150, 0.169, 0.169, 0.150, 0.160, 0.163, 0.157},
     {0, 0.224, 0.219, 0.206, 0.232, 0.232, 0.206, 0.219, 0.224, 0.215, 0.216},
     {0, 0.273, 0.256, 0.289, 0.289, 0.256, 0.273, 0.278, 0.267, 0.267, 0.279},
     {0, 0.326, 0.368, 0.368, 0.326, 0.347, 0.354, 0.340, 0.340, 0.354, 0.348}},
    {{},  // rank 6
     {0, 0.163, 0.160, 0.150, 0.170, 0.170, 0.150, 0.160, 0.163, 0.157, 0.158},
     {0, 0.206, 0.193, 0.218, 0.218, 0.193, 0.206, 0.210, 0.202, 0.202, 0.211},
     {0, 0.234, 0.264, 0.264, 0.234, 0.249, 0.254, 0.244, 0.244, 0.254, 0.250},
     {0, 0.406, 0.406, 0.360, 0.383, 0.391, 0.375, 0.375, 0.391, 0.383, 0.361}},
    {{},  // rank 7
     {0, 0.277, 0.260, 0.294, 0.294, 0.260, 0.277, 0.282, 0.271, 0.271, 0.284},
     {0, 0.199, 0.224, 0.224, 0.199, 0.211, 0.216, 0.207, 0.207, 0.216, 0.213},
     {0, 0.208, 0.208, 0.184, 0.196, 0.200, 0.192, 0.192, 0.200, 0.196, 0.185},
     {0, 0.332, 0.295, 0.313, 0.320, 0.307, 0.307, 0.320, 0.313, 0.295, 0.334}},
    {{},  // rank 8
     {0, 0.445, 0.502, 0.502, 0.445, 0.474, 0.483, 0.464, 0.464, 0.483, 0.475},
     {0, 0.294, 0.294, 0.261, 0.278, 0.283, 0.272, 0.272, 0.283, 0.278, 0.262},
     {0, 0.158, 0.140, 0.149, 0.152, 0.146, 0.146, 0.152, 0.149, 0.140, 0.159},
     {0, 0.092, 0.098, 0.100, 0.096, 0.096, 0.100, 0.098, 0.092, 0.104, 0.105}},
    {{},  // rank 9
     {0, 0.193, 0.193, 0.171, 0.182, 0.185, 0.178, 0.178, 0.185, 0.182, 0.172},
     {0, 0.226, 0.201, 0.214, 0.218, 0.209, 0.209, 0.218, 0.214, 0.201, 0.227},
     {0, 0.264, 0.281, 0.287, 0.276, 0.276, 0.287, 0.281, 0.264, 0.298, 0.299},
     {0, 0.322, 0.328, 0.315, 0.315, 0.328, 0.322, 0.302, 0.341, 0.341, 0.303}},
    {{},  // rank 10
     {0, 0.056, 0.050, 0.053, 0.054, 0.052, 0.052, 0.054, 0.053, 0.050, 0.058},
     {0, 0.390, 0.415, 0.423, 0.406, 0.406, 0.423, 0.415, 0.390, 0.440, 0.441},
     {0, 0.399, 0.407, 0.391, 0.391, 0.407, 0.399, 0.375, 0.423, 0.423, 0.377},
     {0, 0.134, 0.129, 0.129, 0.134, 0.132, 0.124, 0.140, 0.140, 0.124, 0.133}},
    {{},  // rank 11
     {0, 2.379, 0.520, 1.138, 2.233, 1.782, 1.422, 2.406, 1.574, 0.411, 3.469},
     {0, 0.031, 0.004, 0.038, 0.038, 0.020, 0.017, 0.041, 0.055, 0.008, 0.117},
     {0, 0.003, 0.000, 0.008, 0.011, 0.001, 0.002, 0.010, 0.005, 0.001, 0.007},
     {0, 0.001, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.001}},
    {{},  // rank 12
     {0, 0.234, 0.879, 0.753, 0.730, 0.780, 0.846, 0.718, 0.712, 1.068, 0.219},
     {0, 0.939, 0.490, 0.565, 0.630, 0.553, 0.503, 0.631, 0.588, 0.460, 1.085},
     {0, 0.341, 0.359, 0.255, 0.140, 0.179, 0.195, 0.133, 0.236, 0.379, 0.343},
     {0, 0.349, 0.201, 0.175, 0.108, 0.099, 0.111, 0.087, 0.149, 0.182, 0.349}},
};

// Weights of squares without one.
const double PriorWeightsOpen[13][5][11] = {
    {},  // rank 0 unused
    {{},  // rank 1
     {0, 0.052, 0.056, 0.057, 0.054, 0.054, 0.057, 0.056, 0.052, 0.059, 0.062},
     {0, 0.492, 0.502, 0.482, 0.482, 0.502, 0.492, 0.462, 0.522, 0.522, 0.465},
     {0, 1.411, 1.356, 1.356, 1.411, 1.384, 1.301, 1.467, 1.467, 1.301, 1.387},
     {0, 1.047, 1.047, 1.090, 1.069, 1.005, 1.133, 1.133, 1.005, 1.069, 1.093}},
    {{},  // rank 2
     {0, 0.052, 0.053, 0.051, 0.051, 0.053, 0.052, 0.049, 0.055, 0.055, 0.053},
     {0, 0.374, 0.359, 0.359, 0.374, 0.366, 0.345, 0.388, 0.388, 0.345, 0.369},
     {0, 1.549, 1.549, 1.612, 1.581, 1.485, 1.675, 1.675, 1.485, 1.581, 1.615},
     {0, 0.981, 1.021, 1.002, 0.942, 1.062, 1.062, 0.942, 1.002, 1.021, 0.984}},
    {{},  // rank 3
     {0, 0.182, 0.175, 0.175, 0.182, 0.179, 0.168, 0.189, 0.189, 0.168, 0.182},
     {0, 1.034, 1.034, 1.077, 1.056, 0.992, 1.119, 1.119, 0.992, 1.056, 1.080},
     {0, 1.167, 1.215, 1.191, 1.119, 1.263, 1.263, 1.119, 1.191, 1.215, 1.170},
     {0, 0.587, 0.576, 0.540, 0.610, 0.610, 0.540, 0.576, 0.587, 0.564, 0.567}},
    {{},  // rank 4
     {0, 0.432, 0.432, 0.450, 0.441, 0.414, 0.468, 0.468, 0.414, 0.441, 0.453},
     {0, 0.940, 0.978, 0.960, 0.902, 1.017, 1.017, 0.902, 0.960, 0.978, 0.943},
     {0, 0.862, 0.846, 0.795, 0.896, 0.896, 0.795, 0.846, 0.862, 0.828, 0.831},
     {0, 0.755, 0.709, 0.800, 0.800, 0.709, 0.755, 0.770, 0.739, 0.739, 0.773}},
    {{},  // rank 5
     {0, 0.471, 0.489, 0.480, 0.451, 0.509, 0.509, 0.451, 0.480, 0.489, 0.474},
     {0, 0.672, 0.660, 0.620, 0.699, 0.699, 0.620, 0.660, 0.672, 0.646, 0.649},
     {0, 0.819, 0.770, 0.868, 0.868, 0.770, 0.819, 0.835, 0.803, 0.803, 0.838},
     {0, 0.979, 1.104, 1.104, 0.979, 1.042, 1.062, 1.021, 1.021, 1.062, 1.045}},
    {{},  // rank 6
     {0, 0.491, 0.482, 0.453, 0.510, 0.510, 0.453, 0.482, 0.491, 0.472, 0.475},
     {0, 0.619, 0.582, 0.656, 0.656, 0.582, 0.619, 0.631, 0.606, 0.606, 0.634},
     {0, 0.705, 0.794, 0.794, 0.705, 0.750, 0.764, 0.735, 0.735, 0.764, 0.753},
     {0, 1.220, 1.220, 1.081, 1.151, 1.173, 1.128, 1.128, 1.173, 1.151, 1.084}},
    {{},  // rank 7
     {0, 0.832, 0.783, 0.882, 0.882, 0.783, 0.832, 0.849, 0.816, 0.816, 0.852},
     {0, 0.597, 0.674, 0.674, 0.597, 0.636, 0.648, 0.623, 0.623, 0.648, 0.641},
     {0, 0.626, 0.626, 0.555, 0.590, 0.602, 0.579, 0.579, 0.602, 0.590, 0.558},
     {0, 0.999, 0.885, 0.942, 0.960, 0.923, 0.923, 0.960, 0.942, 0.885, 1.003}},
    {{},  // rank 8
     {0, 1.337, 1.507, 1.507, 1.337, 1.422, 1.450, 1.394, 1.394, 1.450, 1.425},
     {0, 0.885, 0.885, 0.785, 0.835, 0.852, 0.818, 0.818, 0.852, 0.835, 0.788},
     {0, 0.475, 0.422, 0.449, 0.457, 0.440, 0.440, 0.457, 0.449, 0.422, 0.478},
     {0, 0.277, 0.295, 0.300, 0.289, 0.289, 0.300, 0.295, 0.277, 0.312, 0.315}},
    {{},  // rank 9
     {0, 0.579, 0.579, 0.514, 0.547, 0.558, 0.536, 0.536, 0.558, 0.547, 0.517},
     {0, 0.681, 0.603, 0.642, 0.655, 0.629, 0.629, 0.655, 0.642, 0.603, 0.684},
     {0, 0.795, 0.846, 0.862, 0.828, 0.828, 0.862, 0.846, 0.795, 0.896, 0.899},
     {0, 0.966, 0.985, 0.947, 0.947, 0.985, 0.966, 0.908, 1.024, 1.024, 0.911}},
    {{},  // rank 10
     {0, 0.170, 0.150, 0.160, 0.163, 0.157, 0.157, 0.163, 0.160, 0.150, 0.175},
     {0, 1.171, 1.245, 1.270, 1.221, 1.221, 1.270, 1.245, 1.171, 1.320, 1.324},
     {0, 1.197, 1.221, 1.173, 1.173, 1.221, 1.197, 1.125, 1.269, 1.269, 1.131},
     {0, 0.405, 0.389, 0.389, 0.405, 0.396, 0.373, 0.420, 0.420, 0.373, 0.399}},
    {{},  // rank 11
     {0, 0.964, 0.560, 1.822, 3.080, 1.652, 1.628, 3.502, 1.884, 0.603, 1.653},
     {0, 0.172, 0.070, 0.400, 0.672, 0.139, 0.127, 0.780, 0.510, 0.074, 0.227},
     {0, 0.100, 0.014, 0.086, 0.100, 0.020, 0.022, 0.153, 0.127, 0.019, 0.200},
     {0, 0.105, 0.013, 0.131, 0.169, 0.019, 0.018, 0.150, 0.189, 0.023, 0.069}},
    {{},  // rank 12
     {0, 0.639, 0.842, 0.985, 0.835, 0.864, 0.815, 0.820, 0.904, 0.814, 0.637},
     {0, 0.749, 0.605, 0.720, 0.598, 0.536, 0.540, 0.547, 0.613, 0.544, 0.731},
     {0, 0.533, 0.579, 0.472, 0.360, 0.389, 0.408, 0.360, 0.449, 0.562, 0.473},
     {0, 0.340, 0.316, 0.378, 0.330, 0.261, 0.302, 0.321, 0.400, 0.297, 0.377}},
};

// Enclosed + Open: the weights the rank odds use.
const double PriorWeightsTotal[13][5][11] = {
    {},  // rank 0 unused
    {{},  // rank 1
     {0, 0.069, 0.074, 0.075, 0.072, 0.072, 0.075, 0.074, 0.069, 0.078, 0.082},
     {0, 0.656, 0.669, 0.642, 0.642, 0.669, 0.656, 0.616, 0.695, 0.695, 0.620},
     {0, 1.881, 1.808, 1.808, 1.881, 1.845, 1.734, 1.955, 1.955, 1.734, 1.849},
     {0, 1.396, 1.396, 1.453, 1.425, 1.339, 1.510, 1.510, 1.339, 1.425, 1.457}},
    {{},  // rank 2
     {0, 0.069, 0.070, 0.067, 0.067, 0.070, 0.069, 0.065, 0.073, 0.073, 0.070},
     {0, 0.498, 0.478, 0.478, 0.498, 0.488, 0.459, 0.517, 0.517, 0.459, 0.491},
     {0, 2.065, 2.065, 2.149, 2.107, 1.980, 2.233, 2.233, 1.980, 2.107, 2.153},
     {0, 1.308, 1.361, 1.335, 1.255, 1.415, 1.415, 1.255, 1.335, 1.361, 1.312}},
    {{},  // rank 3
     {0, 0.242, 0.233, 0.233, 0.242, 0.238, 0.223, 0.252, 0.252, 0.223, 0.242},
     {0, 1.378, 1.378, 1.435, 1.407, 1.322, 1.491, 1.491, 1.322, 1.407, 1.439},
     {0, 1.556, 1.619, 1.588, 1.492, 1.683, 1.683, 1.492, 1.588, 1.619, 1.560},
     {0, 0.782, 0.767, 0.720, 0.813, 0.813, 0.720, 0.767, 0.782, 0.751, 0.755}},
    {{},  // rank 4
     {0, 0.576, 0.576, 0.599, 0.588, 0.552, 0.623, 0.623, 0.552, 0.588, 0.603},
     {0, 1.253, 1.304, 1.279, 1.202, 1.355, 1.355, 1.202, 1.279, 1.304, 1.257},
     {0, 1.149, 1.127, 1.059, 1.194, 1.194, 1.059, 1.127, 1.149, 1.104, 1.108},
     {0, 1.006, 0.945, 1.066, 1.066, 0.945, 1.006, 1.026, 0.985, 0.985, 1.030}},
    {{},  // rank 5
     {0, 0.627, 0.652, 0.640, 0.601, 0.678, 0.678, 0.601, 0.640, 0.652, 0.631},
     {0, 0.896, 0.879, 0.826, 0.931, 0.931, 0.826, 0.879, 0.896, 0.861, 0.865},
     {0, 1.092, 1.026, 1.157, 1.157, 1.026, 1.092, 1.113, 1.070, 1.070, 1.117},
     {0, 1.305, 1.472, 1.472, 1.305, 1.389, 1.416, 1.361, 1.361, 1.416, 1.393}},
    {{},  // rank 6
     {0, 0.654, 0.642, 0.603, 0.680, 0.680, 0.603, 0.642, 0.654, 0.629, 0.633},
     {0, 0.825, 0.775, 0.874, 0.874, 0.775, 0.825, 0.841, 0.808, 0.808, 0.845},
     {0, 0.939, 1.058, 1.058, 0.939, 0.999, 1.018, 0.979, 0.979, 1.018, 1.003},
     {0, 1.626, 1.626, 1.441, 1.534, 1.564, 1.503, 1.503, 1.564, 1.534, 1.445}},
    {{},  // rank 7
     {0, 1.109, 1.043, 1.176, 1.176, 1.043, 1.109, 1.131, 1.087, 1.087, 1.136},
     {0, 0.796, 0.898, 0.898, 0.796, 0.847, 0.864, 0.830, 0.830, 0.864, 0.854},
     {0, 0.834, 0.834, 0.739, 0.786, 0.802, 0.771, 0.771, 0.802, 0.786, 0.743},
     {0, 1.331, 1.180, 1.255, 1.280, 1.230, 1.230, 1.280, 1.255, 1.180, 1.337}},
    {{},  // rank 8
     {0, 1.782, 2.009, 2.009, 1.782, 1.896, 1.933, 1.858, 1.858, 1.933, 1.900},
     {0, 1.179, 1.179, 1.046, 1.113, 1.135, 1.090, 1.090, 1.135, 1.113, 1.050},
     {0, 0.633, 0.562, 0.598, 0.609, 0.586, 0.586, 0.609, 0.598, 0.562, 0.637},
     {0, 0.369, 0.393, 0.400, 0.385, 0.385, 0.400, 0.393, 0.369, 0.416, 0.420}},
    {{},  // rank 9
     {0, 0.772, 0.772, 0.685, 0.729, 0.743, 0.714, 0.714, 0.743, 0.729, 0.689},
     {0, 0.907, 0.804, 0.856, 0.873, 0.838, 0.838, 0.873, 0.856, 0.804, 0.911},
     {0, 1.059, 1.127, 1.149, 1.104, 1.104, 1.149, 1.127, 1.059, 1.194, 1.198},
     {0, 1.288, 1.313, 1.262, 1.262, 1.313, 1.288, 1.210, 1.365, 1.365, 1.214}},
    {{},  // rank 10
     {0, 0.226, 0.200, 0.213, 0.217, 0.209, 0.209, 0.217, 0.213, 0.200, 0.233},
     {0, 1.561, 1.660, 1.693, 1.627, 1.627, 1.693, 1.660, 1.561, 1.760, 1.765},
     {0, 1.596, 1.628, 1.564, 1.564, 1.628, 1.596, 1.500, 1.692, 1.692, 1.508},
     {0, 0.539, 0.518, 0.518, 0.539, 0.528, 0.497, 0.560, 0.560, 0.497, 0.532}},
    {{},  // rank 11
     {0, 3.343, 1.080, 2.960, 5.313, 3.434, 3.050, 5.908, 3.458, 1.014, 5.122},
     {0, 0.203, 0.074, 0.438, 0.710, 0.159, 0.144, 0.821, 0.565, 0.082, 0.344},
     {0, 0.103, 0.014, 0.094, 0.111, 0.021, 0.024, 0.163, 0.132, 0.020, 0.207},
     {0, 0.106, 0.013, 0.131, 0.169, 0.019, 0.018, 0.150, 0.189, 0.023, 0.070}},
    {{},  // rank 12
     {0, 0.873, 1.721, 1.738, 1.565, 1.644, 1.661, 1.538, 1.616, 1.882, 0.856},
     {0, 1.688, 1.095, 1.285, 1.228, 1.089, 1.043, 1.178, 1.201, 1.004, 1.816},
     {0, 0.874, 0.938, 0.727, 0.500, 0.568, 0.603, 0.493, 0.685, 0.941, 0.816},
     {0, 0.689, 0.517, 0.553, 0.438, 0.360, 0.413, 0.408, 0.549, 0.479, 0.726}},
};


namespace {

// Returns the prior weight table[rank][setupRow][column]. Any index outside rank 1..12, setup row
// 1..4 or column 1..10 gives 0, so the unused zero entries and anything past the table bounds are
// never read. For example, column 11 read without first passing through TableColumn weighs 0.
double ReadPriorTable(const double (&table)[13][5][11], int column, int setupRow, int rank) {
    if (rank < 1 || rank > 12 || setupRow < 1 || setupRow > 4 || column < 1 || column > 10) return 0;
    return table[rank][setupRow][column];
}

// An 11-column board has one column more than the tables; both middle columns read table column 6.
int TableColumn(int column) { return column > 6 ? column - 1 : column; }

// FlagCategories[kind 1..5][T 0..8]: the enclosure category of a square of that kind with T open
// diagonals and Bomb-like orthogonal neighbours.
constexpr uint8_t FlagCategories[6][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 2, 3, 5, 0, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 5, 0, 0, 0},
    {1, 2, 3, 4, 5, 5, 0, 0, 0},
    {1, 2, 2, 3, 3, 4, 5, 5, 5},
    {1, 2, 3, 4, 5, 6, 7, 8, 9},
};

// TSideRows: the setup rows of a side, first to last in board order, with its back and front rows.
struct TSideRows {
    // First and Last bound the row loop of forEachSquare in CalcBombFlagOdds. Back and Front pick
    // the square kinds in FlagEnclosureCategory.
    int First;
    int Last;
    int Back;
    int Front;
};

// The AI side runs from FirstAISetupRow to the last board row, and its back row is AIBoardRows.
// Every other side gets rows 1..4 with back row 1. Callers pass only sdAI or sdOpponent, so the
// second branch is the opponent.
TSideRows SideRows(int side) {
    if (side == sdAI) return {FirstAISetupRow, AIBoardRows, AIBoardRows, FirstAISetupRow};
    return {1, 4, 1, 4};
}

// The square is a flag or bomb candidate: it holds a piece of the side whose believed rank is
// still rkUnknownUnmoved.
bool IsUU(const TBoardSquare& square, int side) {
    return square.Occupant == side && square.BelievedRank == rkUnknownUnmoved;
}

// TOddsWork: the per-call working weights and shares of one side, [row 1..11][column 1..11].
struct TOddsWork {
    // Unnormalised flag weight of each candidate square, indexed [y][x] like the board. Squares
    // that are not candidates keep the 0 from the memset.
    double FlagWeight[12][12];
    // Unnormalised bomb weight, from step 5. Step 8 can override it for opponent squares.
    double BombWeight[12][12];
    // FlagWeight divided by the sum of all flag weights, so the shares add up to 1 over the side
    // when that sum is nonzero.
    double FlagShare[12][12];
    // BombWeight scaled so the shares add up to b, the Bombs left to place. After step 10 each one
    // is capped so that it plus the flag share stays at or below 1.
    double BombShare[12][12];
    // Square kind (1..5) reported by FlagEnclosureCategory for designed setups. It stays 0 for
    // non-candidates and for random setups.
    uint8_t Kind[12][12];
};

}  // namespace

// Blitz gives every square the flat weight 1.0, whatever the table. Enhanced boards fold their
// columns first, so column 7 reads table column 6 and column 11 reads column 10. The mode comes
// from GameOptions, not from the ctx options the caller reads.
double ModePriorWeight(const double (&table)[13][5][11], int column, int setupRow, int rank) {
    if (GameOptions.AIGameMode == gmBlitz) return 1.0;
    if (GameOptions.AIGameMode == gmEnhanced) column = TableColumn(column);
    return ReadPriorTable(table, column, setupRow, rank);
}

// Maps a board row to the table's setup row, counted from the side's own back row. Rows 1..4 stay
// as they are, and higher rows mirror. With AIBoardRows at 10, row 10 folds to 1 and row 7 to 4.
int FoldSetupRow(int row) { return row <= 4 ? row : AIBoardRows + 1 - row; }

// Sets kind to 0 first, so every early return reports neither a kind nor a category. An own
// believed Bomb, or any square with BombStruck set, counts as bomb-like. Own unknown unmoved
// pieces and sdNone squares are neutral. Any other orthogonal neighbour returns 0 at once.
int FlagEnclosureCategory(TPositionContext& ctx, int x, int y, int side, int& kind) {
    kind = 0;
    if (!OnBoard(x, y) || (side != sdAI && side != sdOpponent)) return 0;
    // Step 1. Any open orthogonal neighbour lets the Flag be reached: no category.
    int bombLike = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare& n = ctx.AIBoard.at(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if ((n.Occupant == side && n.BelievedRank == rkBomb) || n.BombStruck != 0) {
            ++bombLike;
            continue;
        }
        // Neutral neighbours neither add to the Bomb-like count nor end the test.
        if (IsUU(n, side) || n.Occupant == sdNone) continue;
        return 0;
    }
    // Step 2. Open diagonals weaken the enclosure as much as Bombs strengthen the guess.
    int t = bombLike;
    for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d) {
        const TBoardSquare& n = ctx.AIBoard.at(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        // A diagonal counts as open when it is empty, enemy-held, or holds an own piece believed
        // to be rank 1..10. Own Bombs and own unknowns on a diagonal add nothing.
        if (n.Occupant == sdEmpty || n.Occupant == OppositeSide(side) ||
            (n.Occupant == side && n.BelievedRank >= 1 && n.BelievedRank <= 10))
            ++t;
    }
    // Step 3. The kind of square.
    const TSideRows rows = SideRows(side);
    // Edge means the first or last board column. The kind rows of FlagCategories treat edge and
    // middle back-row squares differently.
    const bool edge = x == 1 || x == AIBoardColumns;
    if (y == rows.Back) kind = edge ? 1 : 2;
    else if (y == rows.Front) kind = 5;
    else kind = edge ? 3 : 4;
    // Kinds 1..3 fall to 0 once t passes their short rows. Front-row squares (kind 5) rise one
    // category for each point of t, up to 9.
    return FlagCategories[kind][t];
}

// Builds the bomb, flag and other percentages of every unknown unmoved square of one side, in
// Picture.UUWeightedOdds. Designed setups also fill FlagEnclosureMap and BombNeighbourMarks. It
// writes those maps only for candidate squares, and step 4 only raises marks, so it relies on
// CalcAllBombFlagOdds clearing them first.
void CalcBombFlagOdds(TPositionContext& ctx, int side) {
    if (side != sdAI && side != sdOpponent) return;
    // Being static, the work buffer is shared by every call, so the function is not reentrant. The
    // memset keeps the weights of one side or call from leaking into the next.
    static TOddsWork work;
    std::memset(&work, 0, sizeof work);
    const TSideRows rows = SideRows(side);
    // Designed setups (not random) get the enclosure analysis and the prior tables. Random setups
    // fall back to flat or placement-rule weights.
    const bool designed = ctx.Options->SetupIsRandom[side] == 0;
    const bool blitz = ctx.Options->AIGameMode == gmBlitz;
    const int unknownBombs = ctx.SideStatistics.UnknownPieces[rkBomb][side];
    // b counts the Bombs still to be spread over candidates. Bombs already matched to a setup are
    // taken out, so b can be 0 while unknownBombs is not.
    const int b = unknownBombs - ctx.SideStatistics.MatchedPieces[rkBomb][side];
    // Visits the side's setup rows in board order, left to right within each row. Steps that
    // change running totals depend on this order.
    auto forEachSquare = [&](auto&& visit) {
        for (int y = rows.First; y <= rows.Last; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) visit(x, y);
    };

    // Step 1. The unknown unmoved pieces of the side.
    int n = 0;
    // n is the number of candidates. Step 6 stops with no odds written when it is 0.
    forEachSquare([&](int x, int y) { n += IsUU(ctx.AIBoard.at(x, y), side) ? 1 : 0; });

    if (designed) {
        // Step 2. Enclosure categories of the flag candidates.
        forEachSquare([&](int x, int y) {
            if (!IsUU(ctx.AIBoard.at(x, y), side)) return;
            int kind = 0;
            // Only candidates get a category. Other squares keep the 0 left by the clearing in
            // CalcAllBombFlagOdds.
            Picture.FlagEnclosureMap[y][x] = static_cast<uint8_t>(FlagEnclosureCategory(ctx, x, y, side, kind));
            work.Kind[y][x] = static_cast<uint8_t>(kind);
        });

        // Step 3. A lone shut-in back-row candidate makes every other candidate unlikely.
        int count1 = 0, count2 = 0, best = 0, category1 = 0, category2 = 0;
        // count1 and count2 count back-row edge and back-row middle squares that hold a candidate,
        // and category1 and category2 keep the category of the last one seen. best is the highest
        // category on any other square.
        forEachSquare([&](int x, int y) {
            const int kind = work.Kind[y][x], category = Picture.FlagEnclosureMap[y][x];
            if (kind == 1) {
                ++count1;
                category1 = category;
            } else if (kind == 2) {
                ++count2;
                category2 = category;
            } else if (category > best) {
                best = category;
            }
        });
        int lone = 0;
        // A single back-row candidate of one kind, with none of the other back-row kind, category
        // at least 3 and no lower than best, is the lone one. The middle kind is tested first. For
        // example, one middle back-row candidate at 3 with best 2 gives lone = 2.
        if (count2 == 1 && count1 == 0 && category2 >= 3 && category2 >= best) lone = 2;
        else if (count1 == 1 && count2 == 0 && category1 >= 3 && category1 >= best) lone = 1;
        // Zeroes the category of every square of another kind, so those candidates fall back to
        // the open weights in step 5.
        if (lone != 0)
            forEachSquare([&](int x, int y) {
                if (work.Kind[y][x] != lone) Picture.FlagEnclosureMap[y][x] = 0;
            });

        // Step 4. Bombs and unknown pieces beside a candidate remember its highest category.
        forEachSquare([&](int x, int y) {
            // Only squares that keep a category after step 3 mark their neighbours.
            const int category = Picture.FlagEnclosureMap[y][x];
            if (category == 0) return;
            for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
                const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
                if (!OnBoard(nx, ny)) continue;
                const TBoardSquare& neighbour = ctx.AIBoard.at(nx, ny);
                // Only the side's own believed Bombs and unknown unmoved pieces can be the Bombs
                // of a candidate.
                if (neighbour.Occupant != side ||
                    (neighbour.BelievedRank != rkBomb && neighbour.BelievedRank != rkUnknownUnmoved))
                    continue;
                TBombNeighbourMark& mark = Picture.BombNeighbourMarks[ny][nx];
                // When two candidates share a neighbour, the higher category wins and ties keep
                // the first one visited. Mark is carried over, and X and Y point at the candidate
                // for step 14.
                if (mark.Category < category)
                    mark = {mark.Mark, static_cast<uint8_t>(category), static_cast<uint8_t>(x),
                            static_cast<uint8_t>(y)};
            }
        });
    }

    // Step 5. Flag and bomb weights.
    double flagTotal = 0, bombTotal = 0;
    forEachSquare([&](int x, int y) {
        if (!IsUU(ctx.AIBoard.at(x, y), side)) return;
        // f is the folded setup row, c the square's own category, and k the highest category of a
        // candidate it borders. For random setups c and k stay 0, since steps 2 to 4 are skipped.
        const int f = FoldSetupRow(y), c = Picture.FlagEnclosureMap[y][x], k = Picture.BombNeighbourMarks[y][x].Category;
        double wf = 1.0;
        // An enclosed square weighs its enclosed prior times 1.5 per category point, so c = 3
        // gives 4.5 times the table entry. The AI's own setup with AISetupBombed at 0 stays flat
        // at 1.
        if (!blitz && designed) {
            if (side == sdAI && ctx.Options->AISetupBombed == 0) wf = 1.0;
            else if (c > 0) wf = ModePriorWeight(PriorWeightsEnclosed, x, f, rkFlag) * c * 1.5;
            else wf = ModePriorWeight(PriorWeightsOpen, x, f, rkFlag);
        } else if (!blitz) {
            // Random setups keep weight 1 where the placement predicate allows a Flag and 0
            // elsewhere. Blitz leaves wf at 1 for every square.
            const bool allowed =
                side == sdAI ? SpyFlagPlacementAllowed(x, y, rkFlag) : SpyFlagRowAllowed(x, y, rkFlag);
            wf = allowed ? 1.0 : 0.0;
        }
        // Once the opponent Flag is known, no unknown square shares its odds.
        if (side == sdOpponent && Picture.OpponentFlagKnown != 0) wf = 0;
        // A square with no category of its own that borders a candidate of category 5 or more
        // takes no flag weight while Bombs remain. It is read as part of that candidate's wall.
        if (unknownBombs > 0 && c == 0 && k >= 5) wf = 0;
        // Bomb weight stays 0 when no Bomb of the side is unknown. Designed setups scale the prior
        // by k the same way wf scales by c.
        double wb = 0;
        if (unknownBombs > 0) {
            if (!blitz && designed)
                wb = k > 0 ? ModePriorWeight(PriorWeightsEnclosed, x, f, rkBomb) * k * 1.5
                           : ModePriorWeight(PriorWeightsOpen, x, f, rkBomb);
            else
                wb = 1.0;
        }
        work.FlagWeight[y][x] = wf;
        work.BombWeight[y][x] = wb;
        flagTotal += wf;
        bombTotal += wb;
    });

    // Step 6. No unknown unmoved piece: no odds to share.
    if (n == 0) return;

    // Step 7. Flag shares.
    if (flagTotal != 0)
        forEachSquare([&](int x, int y) { work.FlagShare[y][x] = work.FlagWeight[y][x] / flagTotal; });

    // Step 8. An unmoved piece left alone in the middle of the setup is likely a Bomb. Without Bombs
    // of the side left to place (all accounted for by a matched setup) there is nothing to share out.
    if (side == sdOpponent && !blitz && n > 1 && Picture.SideTotals[sdOpponent].UnknownMobiles > 0 && bombTotal != 0 &&
        b > 0) {
        // Runs only for the opponent outside Blitz, with more than one candidate, opponent mobiles
        // still unknown, a nonzero bomb total and b > 0, so the divisions by b are defined.
        forEachSquare([&](int x, int y) {
            double& wb = work.BombWeight[y][x];
            if (!IsUU(ctx.AIBoard.at(x, y), side) || wb == 0) return;
            // Uses absolute rows 2..4, the opponent's setup rows past its back row. Squares that
            // already border a candidate are left as they are.
            if (y >= 2 && y <= 4 && Picture.BombNeighbourMarks[y][x].Category == 0) {
                const int u = CountUnknownNeighbours(ctx, x, y);
                if (u <= 1) {
                    // At the running total, bombTotal / b scales to a share of exactly one Bomb in
                    // step 9, half of it with one unknown neighbour. For example, with total 12, b
                    // 4 and wb 0.8, u = 0 sets weight 3 and the total becomes 14.2.
                    const double weight = u == 0 ? bombTotal / b : bombTotal / b / 2;
                    // The total is kept current, so later squares in the visit order scale from
                    // the grown sum.
                    bombTotal = bombTotal + weight - wb;
                    wb = weight;
                }
            }
            // In rows 2..3 this rule comes after the first one and overrides it with a third of a
            // Bomb's weight, even when the first rule already applied.
            if (y >= 2 && y <= 3 && UnknownBehindOpenSquare(ctx, x, y)) {
                const double weight = bombTotal / b / 3;
                bombTotal = bombTotal + weight - wb;
                wb = weight;
            }
        });
    }

    // Step 9. Bomb shares.
    if (bombTotal != 0)
        forEachSquare([&](int x, int y) {
            // Each share is weight / total times b, so the shares over the side add up to b. For
            // example, weight 3 of total 12 with b 4 gives share 1.
            work.BombShare[y][x] = b > 0 ? work.BombWeight[y][x] / bombTotal * b : 0.0;
        });

    // Step 10. No square can be more than certain: collect the excess.
    double excess = 0;
    // Caps the bomb share so that flag plus bomb is at most 1. For example, pf 0.3 and pb 0.9 set
    // pb to 0.7 and add 0.2 to excess.
    forEachSquare([&](int x, int y) {
        const double pf = work.FlagShare[y][x];
        double& pb = work.BombShare[y][x];
        if (pf + pb > 1) {
            excess += pf + pb - 1;
            pb = 1 - pf;
        }
    });

    // Step 11. Share the excess out in tenths over the squares that still have room.
    bool changed = true;
    // Each pass gives 0.1 to every square that still has room. It stops when less than 0.1 is left
    // or a pass finds no room, and any remainder below 0.1 is dropped.
    while (excess >= 0.1 && changed) {
        changed = false;
        forEachSquare([&](int x, int y) {
            if (excess < 0.1) return;
            const double pf = work.FlagShare[y][x];
            double& pb = work.BombShare[y][x];
            // Only squares that already have a bomb share can take more, and never past 0.9
            // together with the flag share. For example, pf 0.2 and pb 0.5 give pb 0.6.
            if (pb != 0 && pf + pb + 0.1 <= 0.9) {
                pb += 0.1;
                excess -= 0.1;
                changed = true;
            }
        });
    }

    // Steps 12 and 13. Percentages; other takes what bomb and flag leave.
    forEachSquare([&](int x, int y) {
        // Only candidates get percentages. Every other entry keeps the 0 from CalcAllBombFlagOdds.
        if (!IsUU(ctx.AIBoard.at(x, y), side)) return;
        const double pf = work.FlagShare[y][x], pb = work.BombShare[y][x];
        const double po = 1 - (pf + pb);
        const int bomb = RoundHalfEven(pb * 100), flag = RoundHalfEven(pf * 100);
        int other = RoundHalfEven(po * 100);
        // Rounding can lose a point, and other absorbs it. For example, pb 0.125 and pf 0.125
        // round half-even to 12 each, and other becomes 76 instead of 75.
        if (bomb + flag + other != 100) other = IntMax(100 - bomb - flag, 0);
        // IntMax keeps every value at 0 or above before the narrowing to uint8_t.
        Picture.UUWeightedOdds[y][x] = {static_cast<uint8_t>(IntMax(bomb, 0)), static_cast<uint8_t>(IntMax(flag, 0)),
                                static_cast<uint8_t>(IntMax(other, 0))};
    });

    // Step 14. Pieces beside a likely flag square are likely its Bombs.
    forEachSquare([&](int x, int y) {
        // A neighbour recorded in step 4 becomes a likely Bomb when its candidate has category 5
        // or more and still holds at least 10 percent Flag odds. OnBoard skips cleared marks,
        // whose X and Y are 0.
        TBombNeighbourMark& mark = Picture.BombNeighbourMarks[y][x];
        if (mark.Category >= 5 && OnBoard(mark.X, mark.Y) && Picture.UUWeightedOdds[mark.Y][mark.X].Flag >= 10)
            mark.Mark = 1;
    });
}

// Clears the three shared Picture maps and then runs the AI side before the opponent. The clearing
// is needed because CalcBombFlagOdds writes only candidate squares and only raises neighbour
// marks. The two sides fill separate setup rows of the same maps.
void CalcAllBombFlagOdds(TPositionContext& ctx) {
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
    std::memset(Picture.FlagEnclosureMap, 0, sizeof Picture.FlagEnclosureMap);
    std::memset(Picture.BombNeighbourMarks, 0, sizeof Picture.BombNeighbourMarks);
    CalcBombFlagOdds(ctx, sdAI);
    CalcBombFlagOdds(ctx, sdOpponent);
}
