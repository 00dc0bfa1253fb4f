/*
 * Turns a skill row number, 0 to 6, into the matching star count; other numbers give 0.
 */
#include "screens/UICarSelected.h"

int UICarSelected::rating(int row) const {
    switch (row) {
        case 0: return speed;
        case 1: return jump;
        case 2: return nuts;
        case 3: return tricks;
        case 4: return acceleration;
        case 5: return speedRotation;
        case 6: return speedOutMud;
        default: return 0;
    }
}
