#!/usr/bin/env bash
# The state of a Slurm job for Snakemake: prints running, success or failed.
#   status.sh JOBID
# Asks scontrol, which knows a job until some minutes after it ended
# (MinJobAge), so no accounting database is needed; sacct is asked only for
# a job scontrol has forgotten, where there is one.
id=${1%%;*}
for attempt in 1 2 3 4 5; do
  if out=$(scontrol show job -o "$id" 2>&1); then
    state=$(sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' <<<"$out")
    break
  fi
  if grep -qi "invalid job id" <<<"$out"; then
    state=$(sacct -n -X -P -j "$id" -o State 2>/dev/null | head -n 1 | cut -d' ' -f1)
    [ -n "$state" ] || state=FORGOTTEN
    break
  fi
  sleep 2  # the controller is busy or restarting: ask again
done
case "${state:-}" in
  COMPLETED) echo success ;;
  PENDING | CONFIGURING | RUNNING | COMPLETING | SUSPENDED | REQUEUED | REQUEUE_HOLD | REQUEUE_FED | RESIZING | \
    SIGNALING | STAGE_OUT | STOPPED | "") echo running ;;
  *) echo failed ;;
esac
